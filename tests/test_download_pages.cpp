// A download's question and panel in the main window on the real engine,
// clicked as a user clicks: no later message of the page covers the question,
// and the panel leaves with the page it came from.
#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "app/download_panel.h"
#include "app/page_dialog.h"
#include "tests/engine_window.h"
#include "tests/gtk_test_support.h"
#include "tests/loopback_server.h"
#include "tests/web_view_support.h"

namespace {

std::string download_folder() { return g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD); }

LoopbackServer::Headers attachment(const std::string& name) {
  return {{"Content-Disposition", "attachment; filename=" + name}};
}

class DownloadPagesTest : public EngineWindowTest {
 protected:
  void SetUp() override {
    server.page("/inicio.html", "<title>Inicio</title>");
    server.page("/segunda.html", "<title>Segunda</title>");
    ASSERT_NO_FATAL_FAILURE(open("/inicio.html", "Inicio"));
    form->set_title(title);
  }

  // Pane 1 shows a page whose one link is the download at the path, and a
  // real click on it asks; the question.
  DownloadPanel* click_download(const std::string& path) {
    server.page("/descarga.html", whole_page_link(path));
    EXPECT_TRUE(ir(pane(1), server.url("/descarga.html"), "Enlace"));
    click_window_at(title, 1, 200, 400);
    run_main_loop_until([] { return shown_download_panel() != nullptr; }, kWait);
    return shown_download_panel();
  }

  const std::string title = "Norvex descargas " + std::to_string(getpid());
};

TEST_F(DownloadPagesTest, APagesMessageWaitsBehindTheDownloadQuestionUntilItIsAnswered) {
  server.page("/aviso.bin", std::string(2000, 'a'), "application/octet-stream", attachment("aviso.bin"));
  auto* question = click_download("/aviso.bin");
  ASSERT_NE(question, nullptr) << "the click asked nothing";
  // The page asks while the question waits.
  script(*form->WebBrowser1, "setTimeout(() => { alert('Aviso'); document.title = 'Avisada'; }); 'ok'", kWait);
  run_main_loop_until([] { return shown_page_dialog() != nullptr; }, kWait);
  auto* message = shown_page_dialog();
  ASSERT_NE(message, nullptr) << "the page's message never came";
  ASSERT_TRUE(wait_for_frame(*form));
  EXPECT_FALSE(message->get_mapped()) << "the page's message lies over the download question";
  EXPECT_FALSE(form->WebBrowser1->widget().get_sensitive()) << "the page went on while its message waits";

  // The question stays whole and answerable: a real click on "Guardar".
  ASSERT_TRUE(wait_until_ready(*question));
  click_with_pointer(question->Save);
  run_main_loop_until([&] { return question->ended(); }, kWait);
  EXPECT_NE(question->Message.get_text().raw().find("guardado"), std::string::npos) << question->Message.get_text();
  // Then the message comes up, and its own answer lets the page go on.
  ASSERT_TRUE(wait_for_frame(*form));
  ASSERT_TRUE(message->get_mapped()) << "the page's message never came up";
  ASSERT_TRUE(wait_until_ready(*message));
  click_with_pointer(message->Accept);
  EXPECT_TRUE(shows(*form->WebBrowser1, "Avisada")) << title_of(*form->WebBrowser1);
}

// How far the download has gone when the pane goes to a page of another site.
enum class Stage { Asking, Saving, Saved };

struct StageCase {
  const char* name;
  Stage stage;
};

class DownloadLeavesWithItsPage : public DownloadPagesTest, public testing::WithParamInterface<StageCase> {};

TEST_P(DownloadLeavesWithItsPage, WhenThePaneShowsAnotherSite) {
  const auto stage = GetParam().stage;
  const std::string file = std::string("hoja-") + GetParam().name + ".bin";
  if (stage == Stage::Saving)
    server.stall("/" + file, std::string(1000, 'b'), 100000, "application/octet-stream", attachment(file));
  else
    server.page("/" + file, std::string(1000, 'b'), "application/octet-stream", attachment(file));
  DownloadWatch downloads(*form->WebBrowser1);
  auto before = files_in(download_folder());
  auto* panel = click_download("/" + file);
  ASSERT_NE(panel, nullptr) << "the click asked nothing";
  if (stage != Stage::Asking) {
    ASSERT_TRUE(wait_until_ready(*panel));
    click_with_pointer(panel->Save);
    run_main_loop_until(
        [&] {
          return panel->Message.get_text().raw().find(stage == Stage::Saved ? "guardado" : "%") != std::string::npos;
        },
        kWait);
    ASSERT_EQ(panel->ended(), stage == Stage::Saved) << panel->Message.get_text();
  }

  auto other_site = "http://localhost:" + std::to_string(server.port()) + "/segunda.html";
  ASSERT_TRUE(ir(pane(1), other_site, "Segunda"));
  switch (stage) {
    case Stage::Asking:
      EXPECT_EQ(shown_download_panel(), nullptr) << "the question stayed over a page of another site";
      run_main_loop_until([&] { return downloads.ended() > 0; }, kWait);
      EXPECT_EQ(downloads.ended(), 1) << "the download the user never answered goes on";
      EXPECT_EQ(files_in(download_folder()), before) << "a download never answered was written";
      break;
    case Stage::Saved:
      EXPECT_EQ(shown_download_panel(), nullptr) << "the ended download stayed over another site";
      break;
    case Stage::Saving: {
      // Still there to be found and stopped, small at the foot, naming no site.
      ASSERT_EQ(shown_download_panel(), panel) << "the running download can no longer be found";
      EXPECT_TRUE(panel->small());
      EXPECT_EQ(panel->get_valign(), Gtk::Align::END);
      EXPECT_EQ(panel->Message.get_text().raw().find("127.0.0.1"), std::string::npos) << panel->Message.get_text();
      EXPECT_NE(panel->Message.get_text().raw().find(file), std::string::npos) << panel->Message.get_text();
      EXPECT_TRUE(form->WebBrowser1->widget().get_sensitive());
      click_with_pointer(panel->Cancel);
      run_main_loop_until([&] { return panel->ended(); }, kWait);
      EXPECT_NE(panel->Message.get_text().raw().find("cancelada"), std::string::npos) << panel->Message.get_text();
      click_with_pointer(panel->Close);
      EXPECT_EQ(shown_download_panel(), nullptr);
      break;
    }
  }
  EXPECT_EQ(title_of(*form->WebBrowser1), "Segunda");
}

INSTANTIATE_TEST_SUITE_P(Stages, DownloadLeavesWithItsPage,
                         testing::Values(StageCase{"Preguntando", Stage::Asking}, StageCase{"Guardando", Stage::Saving},
                                         StageCase{"Guardada", Stage::Saved}),
                         [](const testing::TestParamInfo<StageCase>& info) { return info.param.name; });

}  // namespace
