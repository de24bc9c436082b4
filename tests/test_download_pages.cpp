// A download's question and panel in the main window on the real engine,
// clicked as a user clicks: no later message of the page covers the question,
// the panel leaves with the page it came from, and a saved file is opened or
// shown in its folder by the desktop the test run owns.
#include <gio/gio.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/download_panel.h"
#include "app/message_panel.h"
#include "engine/gobject_ptr.h"
#include "tests/accessible_reader.h"
#include "tests/engine_window.h"
#include "tests/gtk_test_support.h"
#include "tests/loopback_server.h"
#include "tests/rendering.h"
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
  run_main_loop_until([] { return shown_message_panel() != nullptr; }, kWait);
  auto* message = shown_message_panel();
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

// The desktop of the test run, in its own XDG folders: one application,
// the default for the types the tests save and for folders, that writes
// the path it was given to a beacon file; and a file manager on the run's
// own session bus that notes what it was asked to show.
class TestDesktop {
 public:
  TestDesktop() {
    const std::string tmp = g_get_tmp_dir();
    beacon_ = tmp + "/abierto";
    const std::string handler = tmp + "/abrir-prueba";
    write(handler, "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" + beacon_ + ".parte' && mv '" + beacon_ + ".parte' '" +
                       beacon_ + "'\n");
    g_chmod(handler.c_str(), 0755);
    const std::string applications = std::string(g_get_user_data_dir()) + "/applications";
    g_mkdir_with_parents(applications.c_str(), 0700);
    const std::string types = "text/plain;application/x-shellscript;inode/directory;";
    write(applications + "/norvex-prueba.desktop", "[Desktop Entry]\nType=Application\nName=Prueba\nExec=" + handler +
                                                       " %f\nMimeType=" + types + "\nNoDisplay=true\n");
    std::string defaults = "[Default Applications]\n";
    for (const char* type : {"text/plain", "application/x-shellscript", "inode/directory"})
      defaults += std::string(type) + "=norvex-prueba.desktop\n";
    g_mkdir_with_parents(g_get_user_config_dir(), 0700);
    write(std::string(g_get_user_config_dir()) + "/mimeapps.list", defaults);
    g_remove(beacon_.c_str());
  }
  ~TestDesktop() {
    if (owner_) g_bus_unown_name(owner_);
    if (object_) g_dbus_connection_unregister_object(bus_, object_);
    if (bus_) {
      g_dbus_connection_close_sync(bus_, nullptr, nullptr);
      g_object_unref(bus_);
    }
    g_remove(beacon_.c_str());
    // The tests after these find the desktop as it was.
    for (const auto& path : written_) g_remove(path.c_str());
  }
  TestDesktop(const TestDesktop&) = delete;
  TestDesktop& operator=(const TestDesktop&) = delete;

  // The file manager's name taken on a connection of its own, as a file
  // manager's process would; false when the bus refused it.
  bool start_file_manager() {
    static const char* const kInterface =
        "<node><interface name='org.freedesktop.FileManager1'><method name='ShowItems'>"
        "<arg name='URIs' type='as' direction='in'/><arg name='StartupId' type='s' direction='in'/>"
        "</method></interface></node>";
    bus_ = g_dbus_connection_new_for_address_sync(g_getenv("DBUS_SESSION_BUS_ADDRESS"),
                                                  GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                       G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                                  nullptr, nullptr, nullptr);
    if (!bus_) return false;
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterface, nullptr);
    static const GDBusInterfaceVTable kCalls = {
        +[](GDBusConnection*, const char*, const char*, const char*, const char* method, GVariant* parameters,
            GDBusMethodInvocation* invocation, gpointer data) {
          auto* self = static_cast<TestDesktop*>(data);
          if (std::string(method) == "ShowItems") {
            const char** uris = nullptr;
            const char* startup = nullptr;
            g_variant_get(parameters, "(^a&s&s)", &uris, &startup);
            for (auto** uri = uris; uri && *uri; ++uri) self->shown_.emplace_back(*uri);
            g_free(uris);
          }
          g_dbus_method_invocation_return_value(invocation, nullptr);
        },
        nullptr,
        nullptr,
        {}};
    object_ = g_dbus_connection_register_object(bus_, "/org/freedesktop/FileManager1", node->interfaces[0], &kCalls,
                                                this, nullptr, nullptr);
    g_dbus_node_info_unref(node);
    owner_ = g_bus_own_name_on_connection(
        bus_, "org.freedesktop.FileManager1", G_BUS_NAME_OWNER_FLAGS_NONE,
        +[](GDBusConnection*, const char*, gpointer data) { static_cast<TestDesktop*>(data)->named_ = 1; },
        +[](GDBusConnection*, const char*, gpointer data) { static_cast<TestDesktop*>(data)->named_ = -1; }, this,
        nullptr);
    run_main_loop_until([&] { return named_ != 0; }, kWait);
    return named_ == 1;
  }

  // What the application was given, once it has been started: bounded.
  std::string opened(int bound_ms = kWait) {
    run_main_loop_until([&] { return g_file_test(beacon_.c_str(), G_FILE_TEST_EXISTS); }, bound_ms);
    g_autofree char* text = nullptr;
    if (!g_file_get_contents(beacon_.c_str(), &text, nullptr, nullptr)) return "";
    std::string line = text;
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
  }
  bool anything_opened() const { return g_file_test(beacon_.c_str(), G_FILE_TEST_EXISTS); }
  // The addresses the file manager was asked to show.
  const std::vector<std::string>& shown() const { return shown_; }
  // What was opened and shown so far, forgotten.
  void forget() {
    g_remove(beacon_.c_str());
    shown_.clear();
  }

 private:
  void write(const std::string& path, const std::string& text) {
    ASSERT_TRUE(g_file_set_contents(path.c_str(), text.c_str(), -1, nullptr)) << path;
    written_.push_back(path);
  }

  std::vector<std::string> written_;
  std::string beacon_;
  GDBusConnection* bus_ = nullptr;
  guint object_ = 0;
  guint owner_ = 0;
  int named_ = 0;
  std::vector<std::string> shown_;
};

std::string uri_of(const std::string& path) {
  g_autofree char* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  return uri;
}

// The program's windows other than the main one: the chooser is the toolkit's.
GtkWindow* other_window(Gtk::Window& main) {
  GListModel* windows = gtk_window_get_toplevels();
  for (guint i = 0; i < g_list_model_get_n_items(windows); ++i) {
    auto* window = GTK_WINDOW(g_list_model_get_item(windows, i));
    g_object_unref(window);
    if (GTK_WIDGET(window) != GTK_WIDGET(main.gobj()) && gtk_widget_get_mapped(GTK_WIDGET(window))) return window;
  }
  return nullptr;
}

class SavedDownloadTest : public DownloadPagesTest {
 protected:
  void SetUp() override {
    DownloadPagesTest::SetUp();
    form->menu("MENU_DOS")->activate();
    ASSERT_TRUE(ir(pane(2), server.url("/segunda.html"), "Segunda"));
  }

  // A real click on "Guardar" once it answers, and the wait for the end.
  void save(DownloadPanel& panel) {
    ASSERT_TRUE(wait_until_ready(panel));
    click_with_pointer(panel.Save);
    run_main_loop_until([&] { return panel.ended(); }, kWait);
    ASSERT_TRUE(panel.ended()) << panel.Message.get_text();
    ASSERT_NE(panel.Message.get_text().raw().find("guardado"), std::string::npos) << panel.Message.get_text();
  }

  // The widgets Tab stops on, once round from pane 1's box.
  std::vector<Gtk::Widget*> tab_round() {
    click_with_pointer(pane(1).box);
    std::vector<Gtk::Widget*> stops;
    for (int i = 0; i < 40; ++i) {
      auto* focus = press_tab(*form);
      if (focus && focus->is_ancestor(pane(1).box)) break;
      stops.push_back(focus);
    }
    return stops;
  }

  TestDesktop desktop;
};

TEST_F(SavedDownloadTest, ASavedFileIsOpenedAndShownInItsFolderByTheDesktop) {
  server.page("/informe.txt", "Un informe de prueba.\n", "text/plain", attachment("informe.txt"));
  ASSERT_TRUE(desktop.start_file_manager()) << "the test's file manager could not take its name";
  auto* panel = click_download("/informe.txt");
  ASSERT_NE(panel, nullptr) << "the click asked nothing";
  EXPECT_FALSE(panel->Open.get_visible()) << "\"Abrir\" offered before the file is there";
  ASSERT_NO_FATAL_FAILURE(save(*panel));
  const std::string path = download_folder() + "/informe.txt";
  ASSERT_TRUE(g_file_test(path.c_str(), G_FILE_TEST_EXISTS)) << path;
  ASSERT_TRUE(wait_for_frame(*form));
  EXPECT_TRUE(panel->Open.get_mapped());
  EXPECT_TRUE(panel->ShowInFolder.get_mapped());

  // Both reached by Tab, and named for a screen reader.
  auto stops = tab_round();
  for (Gtk::Widget* button : {static_cast<Gtk::Widget*>(&panel->Open), static_cast<Gtk::Widget*>(&panel->ShowInFolder)})
    EXPECT_NE(std::find(stops.begin(), stops.end(), button), stops.end())
        << "Tab passes " << dynamic_cast<Gtk::Button*>(button)->get_label() << " by";
  auto nodes = accessible_tree();
  ASSERT_FALSE(nodes.empty()) << "the accessible tree could not be read";
  for (const char* name : {"Abrir", "Mostrar en la carpeta"})
    EXPECT_EQ(std::count_if(nodes.begin(), nodes.end(),
                            [&](const AccessibleNode& n) { return n.role == role("PUSH_BUTTON") && n.name == name; }),
              1)
        << name;

  click_with_pointer(panel->Open);
  EXPECT_EQ(desktop.opened(), path) << "the desktop's application was not given the file";

  click_with_pointer(panel->ShowInFolder);
  run_main_loop_until([&] { return !desktop.shown().empty(); }, kWait);
  EXPECT_EQ(desktop.shown(), std::vector<std::string>{uri_of(path)}) << "the file manager was not asked to show it";
  g_remove(path.c_str());
}

// What the desktop could not do with a saved file is said in its panel, as
// the user meets it, and goes once the user tries again.
struct OpenFailureCase {
  const char* name;
  const char* file;
  bool removed;    // the user removed the saved file first
  bool in_folder;  // "Mostrar en la carpeta", or "Abrir"
  const char* said;
};

TEST_F(SavedDownloadTest, WhatTheDesktopCouldNotOpenIsSaidInThePanel) {
  // clang-format off
  const OpenFailureCase kCases[] = {
      {"a type nothing opens", "datos.nrvx", false, false,
       "No se pudo abrir «datos.nrvx»: ninguna aplicación abre este tipo de archivo"},
      {"opened once removed", "nota.txt", true, false,
       "No se pudo abrir «nota.txt»: el archivo ya no está donde se guardó"},
      {"shown once removed", "lista.txt", true, true,
       "No se pudo mostrar «lista.txt» en su carpeta: el archivo ya no está donde se guardó"},
  };
  // clang-format on
  ASSERT_TRUE(desktop.start_file_manager()) << "the test's file manager could not take its name";
  // Bytes GIO takes for no type of its own, which the run's desktop leaves unopened.
  const std::string binary("\x01\x02\x03\xff\xfe\x00\x10", 7);
  g_autoptr(GAppInfo) unopened = g_app_info_get_default_for_type("application/octet-stream", FALSE);
  ASSERT_EQ(unopened, nullptr) << "the run's desktop opens unknown files";
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string file = c.file, path = download_folder() + "/" + file;
    const bool text = file.ends_with(".txt");
    server.page("/" + file, text ? "Una nota.\n" : binary, text ? "text/plain" : "application/octet-stream",
                attachment(file));
    auto* panel = click_download("/" + file);
    ASSERT_NE(panel, nullptr) << "the click asked nothing";
    ASSERT_NO_FATAL_FAILURE(save(*panel));
    if (c.removed) {
      ASSERT_EQ(g_remove(path.c_str()), 0) << path;
    }
    auto& button = c.in_folder ? panel->ShowInFolder : panel->Open;
    ASSERT_TRUE(wait_for_frame(*form));
    click_with_pointer(button);
    run_main_loop_until([&] { return panel->Problem.get_mapped(); }, kWait);
    ASSERT_TRUE(panel->Problem.get_mapped()) << "nothing said of it";
    EXPECT_EQ(panel->Problem.get_text().raw(), c.said);
    EXPECT_NE(panel->Message.get_text().raw().find("guardado"), std::string::npos) << panel->Message.get_text();
    EXPECT_FALSE(desktop.anything_opened()) << "something was opened all the same";
    EXPECT_TRUE(desktop.shown().empty()) << "the file manager was asked all the same";
    auto nodes = accessible_tree();
    EXPECT_TRUE(std::any_of(nodes.begin(), nodes.end(), [&](const AccessibleNode& n) { return n.name == c.said; }))
        << "a screen reader finds nothing of it";

    if (c.removed) {
      // Put back, it opens, and what was said goes.
      ASSERT_TRUE(g_file_set_contents(path.c_str(), "Una nota.\n", -1, nullptr));
      click_with_pointer(button);
      run_main_loop_until([&] { return desktop.anything_opened() || !desktop.shown().empty(); }, kWait);
      if (c.in_folder)
        EXPECT_EQ(desktop.shown(), std::vector<std::string>{uri_of(path)});
      else
        EXPECT_EQ(desktop.opened(), path);
      EXPECT_FALSE(panel->Problem.get_visible()) << "the failure is still said";
    }
    g_remove(path.c_str());
    click_with_pointer(panel->Close);
    run_main_loop_until([] { return shown_download_panel() == nullptr; }, kWait);
    ASSERT_EQ(shown_download_panel(), nullptr) << "\"Cerrar\" left the panel";
    desktop.forget();
  }
}

TEST_F(SavedDownloadTest, AProgramIsOpenedOnlyAfterTheUserSaysSo) {
  server.page("/instalar.sh", "#!/bin/sh\necho hola\n", "application/x-sh", attachment("instalar.sh"));
  auto* panel = click_download("/instalar.sh");
  ASSERT_NE(panel, nullptr) << "the click asked nothing";
  ASSERT_NO_FATAL_FAILURE(save(*panel));
  const std::string path = download_folder() + "/instalar.sh";
  ASSERT_TRUE(wait_for_frame(*form));
  EXPECT_LT(marked_as_asking(form->Text1), 0.01) << "the saved download still marks its pane";

  click_with_pointer(panel->Open);
  run_main_loop_until([&] { return panel->program_question() != nullptr; }, kWait);
  auto* question = panel->program_question();
  ASSERT_NE(question, nullptr) << "the program was not asked about";
  EXPECT_EQ(question->Message.get_text().raw(),
            "Este archivo es un programa: abrirlo lo ejecuta. ¿Abrirlo de todos modos?");
  EXPECT_EQ(question->Open.get_label(), "Abrir");
  EXPECT_EQ(question->Cancel.get_label(), "Cancelar");
  // It takes no answer in the moment it comes, and marks its pane where
  // the page cannot draw.
  EXPECT_FALSE(question->ready()) << "\"Abrir\" answered as the question came";
  // The toolkit's style fades the mark in.
  // The address's text covers much of a box as narrow as this.
  run_main_loop_until([&] { return marked_as_asking(form->Text1) > 0.2; }, kWait);
  EXPECT_GT(marked_as_asking(form->Text1), 0.2) << "the question does not mark its pane's box";
  EXPECT_LT(marked_as_asking(form->Text2), 0.01) << "the other pane's box is marked";
  EXPECT_FALSE(desktop.anything_opened()) << "opened before the answer";

  click_with_pointer(question->Cancel);
  run_main_loop_until([&] { return panel->program_question() == nullptr; }, kWait);
  EXPECT_EQ(panel->program_question(), nullptr) << "\"Cancelar\" left the question";
  EXPECT_TRUE(nothing_happens_for(3000, [&] { return desktop.anything_opened(); })) << "\"Cancelar\" opened it";
  run_main_loop_until([&] { return marked_as_asking(form->Text1) < 0.01; }, kWait);
  EXPECT_LT(marked_as_asking(form->Text1), 0.01) << "the mark outlived the question";

  // Asked again, and this time the user says yes.
  click_with_pointer(panel->Open);
  run_main_loop_until([&] { return panel->program_question() != nullptr; }, kWait);
  question = panel->program_question();
  ASSERT_NE(question, nullptr) << "the program was not asked about again";
  ASSERT_TRUE(wait_until_ready(*question));
  click_with_pointer(question->Open);
  EXPECT_EQ(desktop.opened(), path) << "the desktop's application was not given the file";
  EXPECT_EQ(panel->program_question(), nullptr);
  g_remove(path.c_str());
}

TEST_F(SavedDownloadTest, GuardarComoSavesWhereTheUserChoosesAndCancellingLeavesTheQuestion) {
  // Named as the program names itself: the chooser notes the file among the
  // user's recent ones under the program's name.
  if (!g_get_prgname()) g_set_prgname("org.norvex.Explorer");
  server.page("/carta.txt", "Querida Ana:\n", "text/plain", attachment("carta.txt"));
  const std::string folder = std::string(g_get_home_dir()) + "/elegida";
  g_mkdir_with_parents(folder.c_str(), 0700);
  const std::string chosen = folder + "/mi carta.txt";
  auto before = files_in(download_folder());
  auto* panel = click_download("/carta.txt");
  ASSERT_NE(panel, nullptr) << "the click asked nothing";
  EXPECT_EQ(panel->SaveAs.get_label(), "Guardar como…");
  ASSERT_TRUE(wait_until_ready(*panel));

  auto open_chooser = [&]() -> GtkWindow* {
    // The window back at the front, where no window manager brings it once
    // the chooser has gone, waits a moment again before its question answers.
    if (!form->is_active()) {
      xdotool({"windowfocus", "--sync", window_named(title)});
      run_main_loop_until([&] { return form->is_active(); }, kWait);
    }
    EXPECT_TRUE(wait_until_ready(*panel));
    click_with_pointer(panel->SaveAs);
    run_main_loop_until([&] { return other_window(*form) != nullptr; }, kWait);
    auto* chooser = other_window(*form);
    if (!chooser) return nullptr;
    xdotool({"windowfocus", "--sync", window_named("Guardar como")});
    run_main_loop_until([&] { return gtk_window_is_active(chooser); }, kWait);
    return chooser;
  };

  // Cancelled: the question stays as it was.
  auto* chooser = open_chooser();
  ASSERT_NE(chooser, nullptr) << "no chooser came";
  EXPECT_EQ(std::string(gtk_window_get_title(chooser)), "Guardar como");
  EXPECT_TRUE(gtk_window_get_modal(chooser));
  EXPECT_EQ(gtk_window_get_transient_for(chooser), GTK_WINDOW(form->gobj()));
  // It offers the download's name in the downloads folder. The toolkit's
  // file dialog of 4.10 and later shows its chooser, deprecated as an API.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  ASSERT_TRUE(GTK_IS_FILE_CHOOSER(chooser));
  g_autofree char* name = gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(chooser));
  auto shown_folder = engine::adopt(gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(chooser)));
  G_GNUC_END_IGNORE_DEPRECATIONS
  EXPECT_STREQ(name, "carta.txt");
  ASSERT_NE(shown_folder, nullptr);
  g_autofree char* folder_path = g_file_get_path(shown_folder.get());
  EXPECT_EQ(std::string(folder_path ? folder_path : ""), download_folder());
  // The other pane's page goes on meanwhile.
  EXPECT_EQ(script(pane(2).browser, "document.title = 'Sigue'; document.title", kWait), "Sigue");
  xdotool({"key", "Escape"});
  run_main_loop_until([&] { return other_window(*form) == nullptr; }, kWait);
  ASSERT_EQ(other_window(*form), nullptr) << "Escape left the chooser open";
  ASSERT_TRUE(wait_for_frame(*form));
  EXPECT_EQ(shown_download_panel(), panel);
  EXPECT_FALSE(panel->ended());
  EXPECT_TRUE(panel->Save.get_mapped()) << "the question changed";
  EXPECT_TRUE(panel->SaveAs.get_mapped()) << "the question changed";
  EXPECT_FALSE(form->WebBrowser1->widget().get_sensitive()) << "the page went on while its question waits";

  // Chosen: the name typed over the one suggested, with its folder.
  chooser = open_chooser();
  ASSERT_NE(chooser, nullptr) << "no chooser came again";
  xdotool({"key", "ctrl+a"});
  xdotool({"type", "--delay", "5", chosen});
  xdotool({"key", "Return"});
  run_main_loop_until([&] { return other_window(*form) == nullptr; }, kWait / 10);
  // As a user does where the box took the first Enter for the name it completed.
  if (other_window(*form)) xdotool({"key", "Return"});
  run_main_loop_until([&] { return other_window(*form) == nullptr; }, kWait);
  ASSERT_EQ(other_window(*form), nullptr) << "the chooser stayed open";
  run_main_loop_until([&] { return panel->ended(); }, kWait);
  ASSERT_TRUE(panel->ended()) << panel->Message.get_text();
  EXPECT_EQ(panel->Message.get_text().raw(), "«mi carta.txt» guardado en elegida");
  g_autofree char* text = nullptr;
  ASSERT_TRUE(g_file_get_contents(chosen.c_str(), &text, nullptr, nullptr)) << "nothing landed at " << chosen;
  EXPECT_STREQ(text, "Querida Ana:\n");
  EXPECT_EQ(files_in(download_folder()), before) << "it was saved in the downloads folder too";
  g_remove(chosen.c_str());
}

}  // namespace
