// The download window against the test double of the engine: what the user
// reads at each step of a download, and what each answer asks of the pane.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/download_window.h"
#include "app/form1.h"
#include "tests/fake_browser.h"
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
  EXPECT_EQ(question_text({1, "informe.pdf", "127.0.0.1", 1200000}), "¿Guardar «informe.pdf» (1,2 MB) de 127.0.0.1?");
  EXPECT_EQ(question_text({1, "informe.pdf", "ejemplo.es", std::nullopt}), "¿Guardar «informe.pdf» de ejemplo.es?");
  EXPECT_EQ(progress_text("x", 450, 1000), "Descargando «x»: 45 %");
  EXPECT_EQ(progress_text("x", 1000, 1000), "Descargando «x»: 100 %");
  EXPECT_EQ(progress_text("x", 2000, 1000), "Descargando «x»: 100 %");
  EXPECT_EQ(progress_text("x", 1200000, std::nullopt), "Descargando «x»: 1,2 MB");
  EXPECT_EQ(end_text("x", DownloadEnd::Saved, "/home/ana/Descargas/x (1)"), "«x (1)» guardado en Descargas");
  EXPECT_EQ(end_text("x", DownloadEnd::Cancelled, ""), "Descarga de «x» cancelada");
  EXPECT_EQ(end_text("x", DownloadEnd::NoSpace, ""), "No se pudo guardar «x»: no queda espacio en el disco");
  EXPECT_EQ(end_text("x", DownloadEnd::CannotWrite, ""), "No se pudo guardar «x»: no se puede escribir en la carpeta");
  EXPECT_EQ(end_text("x", DownloadEnd::ConnectionLost, ""), "No se pudo guardar «x»: se cortó la conexión");
}

class DownloadWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<Form1>(fakes.factory());
    form->present();
    fakes.log.clear();
  }
  void TearDown() override {
    form.reset();
    drain_events();
  }
  FakeBrowser& browser(int pane) { return *fakes.made.at(pane - 1); }

  // The pane offers a file; the window that asks.
  DownloadWindow& offered(int pane, unsigned id) {
    browser(pane).offer({id, "informe.pdf", "127.0.0.1", 1200000});
    auto* window = shown_download_window();
    EXPECT_NE(window, nullptr) << "the offer asked nothing";
    return *window;
  }

  FakeBrowsers fakes;
  std::unique_ptr<Form1> form;
};

TEST_F(DownloadWindowTest, GuardarSavesThenTheWindowFollowsTheDownloadToItsFailure) {
  auto& window = offered(2, 7);
  EXPECT_EQ(window.get_title(), "Descarga");
  EXPECT_EQ(window.Message.get_text().raw(), "¿Guardar «informe.pdf» (1,2 MB) de 127.0.0.1?");
  EXPECT_TRUE(window.Save.get_visible());
  EXPECT_TRUE(window.Cancel.get_visible());
  EXPECT_EQ(window.get_transient_for(), form.get());
  EXPECT_TRUE(window.Cancel.has_focus()) << "a stray Enter would save";
  EXPECT_EQ(fakes.log, std::vector<std::string>{}) << "answered before the user";
  click(window.Save);
  EXPECT_EQ(fakes.log, std::vector<std::string>{"WebBrowser2.save_download(7)"});
  EXPECT_FALSE(window.Save.get_visible());
  browser(2).progress(7, 540000, 1200000);
  EXPECT_EQ(window.Message.get_text().raw(), "Descargando «informe.pdf»: 45 %");
  EXPECT_DOUBLE_EQ(window.Progress.get_fraction(), 0.45);
  // Another pane's download of the same number is another window's.
  browser(1).progress(7, 1200000, 1200000);
  EXPECT_EQ(window.Message.get_text().raw(), "Descargando «informe.pdf»: 45 %");
  browser(2).end(7, DownloadEnd::NoSpace, "");
  EXPECT_EQ(window.Message.get_text().raw(), "No se pudo guardar «informe.pdf»: no queda espacio en el disco");
  EXPECT_TRUE(window.Close.get_visible());
  EXPECT_FALSE(window.Cancel.get_visible());
  click(window.Close);
  EXPECT_EQ(shown_download_window(), nullptr);
  EXPECT_EQ(fakes.log, std::vector<std::string>{"WebBrowser2.save_download(7)"});
}

TEST_F(DownloadWindowTest, CancelarWhileAskingRefusesAndCloses) {
  auto& window = offered(1, 1);
  click(window.Cancel);
  EXPECT_EQ(fakes.log, std::vector<std::string>{"WebBrowser1.cancel_download(1)"});
  EXPECT_EQ(shown_download_window(), nullptr);
}

TEST_F(DownloadWindowTest, ClosingTheQuestionRefusesTheDownload) {
  auto& window = offered(1, 3);
  window.close();
  EXPECT_EQ(fakes.log, std::vector<std::string>{"WebBrowser1.cancel_download(3)"});
  EXPECT_EQ(shown_download_window(), nullptr);
}

TEST_F(DownloadWindowTest, CancelarWhileSavingStopsItAndTellsSo) {
  auto& window = offered(1, 2);
  click(window.Save);
  browser(1).progress(2, 100, std::nullopt);
  EXPECT_EQ(window.Message.get_text().raw(), "Descargando «informe.pdf»: 100 bytes");
  click(window.Cancel);
  EXPECT_EQ(fakes.log, (std::vector<std::string>{"WebBrowser1.save_download(2)", "WebBrowser1.cancel_download(2)"}));
  EXPECT_EQ(shown_download_window(), &window) << "the window left before the download ended";
  browser(1).end(2, DownloadEnd::Cancelled, "");
  EXPECT_EQ(window.Message.get_text().raw(), "Descarga de «informe.pdf» cancelada");
}

TEST_F(DownloadWindowTest, ADownloadLeftGoingComesBackToTellItsEnd) {
  auto& window = offered(1, 4);
  click(window.Save);
  window.close();
  EXPECT_EQ(shown_download_window(), nullptr);
  EXPECT_EQ(fakes.log, std::vector<std::string>{"WebBrowser1.save_download(4)"}) << "closing stopped the download";
  browser(1).end(4, DownloadEnd::Saved, "/home/ana/Descargas/informe.pdf");
  ASSERT_EQ(shown_download_window(), &window);
  EXPECT_EQ(window.Message.get_text().raw(), "«informe.pdf» guardado en Descargas");
}

}  // namespace
