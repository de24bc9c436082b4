// The download panel against the test double of the engine: what the user
// reads at each step of a download, and what each answer asks of the pane.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/download_panel.h"
#include "app/form1.h"
#include "tests/fake_browser.h"
#include "tests/form_on_fakes.h"
#include "tests/gtk_test_support.h"

namespace {

using engine::DownloadEnd;

struct SizeCase {
  std::uint64_t bytes;
  const char* text;
};

const SizeCase kSizes[] = {
    {0, "0 bytes"},      {1, "1 byte"},         {999, "999 bytes"},     {1000, "1,0 KB"},           {1234, "1,2 KB"},
    {9949, "9,9 KB"},    {9950, "10 KB"},       {345678, "346 KB"},     {999499, "999 KB"},         {999500, "1,0 MB"},
    {1200000, "1,2 MB"}, {314572800, "315 MB"}, {4700000000, "4,7 GB"}, {2000000000000, "2000 GB"},
};

TEST(DownloadTexts, SizesReadAsSpanishNumbers) {
  for (const auto& c : kSizes) EXPECT_EQ(size_text(c.bytes), c.text) << c.bytes;
}

TEST(DownloadTexts, EachStepSaysFileSiteSizeAndOutcome) {
  EXPECT_EQ(question_text({"informe.pdf", "127.0.0.1", 1200000}), "¿Guardar «informe.pdf» (1,2 MB) de 127.0.0.1?");
  EXPECT_EQ(question_text({"informe.pdf", "ejemplo.es", std::nullopt}), "¿Guardar «informe.pdf» de ejemplo.es?");
  EXPECT_EQ(progress_text("x", 450, 1000), "Descargando «x»: 45 %");
  EXPECT_EQ(progress_text("x", 1000, 1000), "Descargando «x»: 100 %");
  EXPECT_EQ(progress_text("x", 2000, 1000), "Descargando «x»: 100 %");
  EXPECT_EQ(progress_text("x", 1200000, std::nullopt), "Descargando «x»: 1,2 MB");
  EXPECT_EQ(end_text("x", DownloadEnd::Saved, "/home/ana/Descargas/x (1)"), "«x (1)» guardado en Descargas");
  EXPECT_EQ(end_text("x", DownloadEnd::Cancelled, ""), "Descarga de «x» cancelada");
  EXPECT_EQ(end_text("x", DownloadEnd::NoSpace, ""), "No se pudo guardar «x»: no queda espacio en el disco");
  EXPECT_EQ(end_text("x", DownloadEnd::CannotWrite, ""), "No se pudo guardar «x»: no se puede escribir en la carpeta");
  EXPECT_EQ(end_text("x", DownloadEnd::ConnectionLost, ""), "No se pudo guardar «x»: se cortó la conexión");
  EXPECT_EQ(end_text("x", DownloadEnd::ServerError, ""),
            "No se pudo guardar «x»: el servidor respondió con un error en lugar del archivo");
}

// The file's name reads in one piece and its own direction at every step.
TEST(DownloadTexts, TheFilesNameIsShownPlain) {
  const std::string chosen = "factura\u202Efdp.exe\u2028\u3000de hoy";
  const std::string shown = "«facturafdp.exe de hoy»";
  for (const auto& text :
       {question_text({chosen, "127.0.0.1\u2029otro", std::nullopt}), progress_text(chosen, 1, std::nullopt),
        end_text(chosen, DownloadEnd::Saved, "/home/ana/Descargas/" + chosen),
        end_text(chosen, DownloadEnd::Cancelled, "")})
    EXPECT_NE(text.find(shown), std::string::npos) << text;
  EXPECT_EQ(question_text({chosen, "127.0.0.1\u2029otro", std::nullopt}), "¿Guardar " + shown + " de 127.0.0.1 otro?");
}

class DownloadPanelTest : public FormOnFakesTest {
 protected:
  void SetUp() override {
    FormOnFakesTest::SetUp();
    fakes.log.clear();
  }

  // The pane offers a file; the panel that asks.
  DownloadPanel& offered(int pane, unsigned id) {
    browser(pane).offer(id, {"informe.pdf", "127.0.0.1", 1200000});
    auto* panel = shown_download_panel();
    EXPECT_NE(panel, nullptr) << "the offer asked nothing";
    return *panel;
  }
};

TEST_F(DownloadPanelTest, GuardarSavesThenThePanelFollowsTheDownloadToItsFailure) {
  form->menu("MENU_DOS")->activate();
  auto& panel = offered(2, 7);
  EXPECT_EQ(panel.Message.get_text().raw(), "¿Guardar «informe.pdf» (1,2 MB) de 127.0.0.1?");
  EXPECT_TRUE(panel.Save.get_visible());
  EXPECT_TRUE(panel.Cancel.get_visible());
  EXPECT_EQ(panel.get_parent(), &form->WebBrowser2.widget()) << "not asked over the pane's page";
  EXPECT_FALSE(browser(2).widget().get_sensitive()) << "the page went on under the question";
  EXPECT_FALSE(panel.Cancel.has_focus()) << "took the keyboard from pane 1";
  EXPECT_EQ(fakes.log, std::vector<std::string>{}) << "answered before the user";
  ASSERT_TRUE(wait_until_ready(panel));
  click(panel.Save);
  EXPECT_TRUE(browser(2).widget().get_sensitive()) << "the page stayed held up while the file comes";
  EXPECT_EQ(fakes.log, std::vector<std::string>{"WebBrowser2.save_download(7)"});
  EXPECT_FALSE(panel.Save.get_visible());
  browser(2).progress(7, 540000, 1200000);
  EXPECT_EQ(panel.Message.get_text().raw(), "Descargando «informe.pdf»: 45 %");
  EXPECT_DOUBLE_EQ(panel.Progress.get_fraction(), 0.45);
  // Another pane's download of the same number is another panel's.
  browser(1).progress(7, 1200000, 1200000);
  EXPECT_EQ(panel.Message.get_text().raw(), "Descargando «informe.pdf»: 45 %");
  browser(2).end(7, DownloadEnd::NoSpace, "");
  EXPECT_EQ(panel.Message.get_text().raw(), "No se pudo guardar «informe.pdf»: no queda espacio en el disco");
  EXPECT_TRUE(panel.Close.get_visible());
  EXPECT_FALSE(panel.Cancel.get_visible());
  click(panel.Close);
  EXPECT_EQ(shown_download_panel(), nullptr);
  EXPECT_EQ(fakes.log, std::vector<std::string>{"WebBrowser2.save_download(7)"});
}

// Downloads under way lie one above the other at the foot of their page,
// the newest lowest, none hiding another, and close up as one goes.
TEST_F(DownloadPanelTest, SavedDownloadsLieOneAboveTheOtherAtTheFoot) {
  auto& layer = form->WebBrowser1.widget();
  std::vector<DownloadPanel*> panels;
  for (unsigned id : {1u, 2u, 3u}) {
    browser(1).offer(id, {"informe-" + std::to_string(id) + ".pdf", "127.0.0.1", 1200000});
    panels.push_back(dynamic_cast<DownloadPanel*>(layer.question()));
    ASSERT_NE(panels.back(), nullptr) << "the offer asked nothing";
    ASSERT_TRUE(wait_until_ready(*panels.back()));
    click(panels.back()->Save);
  }
  auto bounds = [&](DownloadPanel* panel) {
    graphene_rect_t rect;
    EXPECT_TRUE(gtk_widget_compute_bounds(GTK_WIDGET(panel->gobj()), GTK_WIDGET(layer.gobj()), &rect));
    return rect;
  };
  auto expect_stacked = [&](const std::vector<DownloadPanel*>& shown) {
    ASSERT_TRUE(wait_for_frame(*form));
    float below = float(layer.get_height());
    for (auto panel = shown.rbegin(); panel != shown.rend(); ++panel) {
      auto rect = bounds(*panel);
      EXPECT_LE(rect.origin.y + rect.size.height, below + 0.5f) << (*panel)->Message.get_text() << " lies over another";
      EXPECT_GT(rect.origin.y + rect.size.height, below - 40) << (*panel)->Message.get_text() << " is not at the foot";
      below = rect.origin.y;
    }
  };
  expect_stacked(panels);
  browser(1).end(2, DownloadEnd::Saved, "/home/ana/Descargas/informe-2.pdf");
  click(panels[1]->Close);
  expect_stacked({panels[0], panels[2]});
}

TEST_F(DownloadPanelTest, CancelarWhileAskingRefusesAndCloses) {
  auto& panel = offered(1, 1);
  EXPECT_TRUE(panel.Cancel.has_focus()) << "a user in the pane has no keyboard, or a stray Enter would save";
  click(panel.Cancel);
  EXPECT_EQ(fakes.log, std::vector<std::string>{"WebBrowser1.cancel_download(1)"});
  EXPECT_EQ(shown_download_panel(), nullptr);
}

TEST_F(DownloadPanelTest, CancelarWhileSavingStopsItAndTellsSo) {
  auto& panel = offered(1, 2);
  ASSERT_TRUE(wait_until_ready(panel));
  click(panel.Save);
  browser(1).progress(2, 100, std::nullopt);
  EXPECT_EQ(panel.Message.get_text().raw(), "Descargando «informe.pdf»: 100 bytes");
  click(panel.Cancel);
  EXPECT_EQ(fakes.log, (std::vector<std::string>{"WebBrowser1.save_download(2)", "WebBrowser1.cancel_download(2)"}));
  EXPECT_EQ(shown_download_panel(), &panel) << "the panel left before the download ended";
  browser(1).end(2, DownloadEnd::Cancelled, "");
  EXPECT_EQ(panel.Message.get_text().raw(), "Descarga de «informe.pdf» cancelada");
}

// "Guardar como…" acts as "Guardar" does: not in the moment the question comes.
TEST_F(DownloadPanelTest, GuardarComoWaitsAsGuardarDoes) {
  auto& panel = offered(1, 3);
  EXPECT_TRUE(panel.SaveAs.get_visible());
  EXPECT_EQ(panel.SaveAs.get_label(), "Guardar como…");
  EXPECT_FALSE(panel.ready());
  EXPECT_TRUE(panel.SaveAs.has_css_class("not-ready"));
  click(panel.SaveAs);
  EXPECT_EQ(gtk_window_list_toplevels()->next, nullptr) << "a chooser came in the moment the question did";
  EXPECT_EQ(fakes.log, std::vector<std::string>{});
}

// Only a file saved can be opened or shown in its folder.
struct EndCase {
  DownloadEnd end;
  const char* saved_as;
  bool offers_the_file;
};
const EndCase kEnds[] = {{DownloadEnd::Saved, "/home/ana/Descargas/informe.pdf", true},
                         {DownloadEnd::Cancelled, "", false},
                         {DownloadEnd::NoSpace, "", false},
                         {DownloadEnd::CannotWrite, "", false},
                         {DownloadEnd::ConnectionLost, "", false},
                         {DownloadEnd::ServerError, "", false}};

TEST_F(DownloadPanelTest, AbrirAndMostrarEnLaCarpetaComeOnlyWithTheSavedFile) {
  unsigned id = 10;
  for (const auto& c : kEnds) {
    SCOPED_TRACE(end_text("x", c.end, c.saved_as));
    auto& panel = offered(1, ++id);
    EXPECT_FALSE(panel.Open.get_visible());
    EXPECT_FALSE(panel.ShowInFolder.get_visible());
    ASSERT_TRUE(wait_until_ready(panel));
    click(panel.Save);
    EXPECT_FALSE(panel.Open.get_visible()) << "offered before the file is whole";
    browser(1).end(id, c.end, c.saved_as);
    EXPECT_EQ(panel.Open.get_visible(), c.offers_the_file);
    EXPECT_EQ(panel.ShowInFolder.get_visible(), c.offers_the_file);
    EXPECT_FALSE(panel.SaveAs.get_visible());
    click(panel.Close);
  }
}

}  // namespace
