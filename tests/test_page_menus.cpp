// The context menus of the real engine's pages, opened with real right clicks
// and read as a screen reader reads them: every entry in Spanish, and the
// page's size changed from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/find_bar.h"
#include "engine/webkit_engine.h"
#include "tests/accessible_reader.h"
#include "tests/engine_pane.h"
#include "tests/gtk_test_support.h"
#include "tests/loopback_server.h"

namespace {

class PageMenusTest : public testing::Test {
 protected:
  void SetUp() override {
    if (auto problem = accessibility_bus_problem(); !problem.empty()) FAIL() << problem;
    pane = std::make_unique<EnginePane>(engine);
    // As the window offers the find in its pages.
    pane->browser->set_find_bar(FindBar::over(pane->layer, "Buscar en la página"));
  }
  void TearDown() override { pane.reset(); }

  LoopbackServer server;
  engine::WebKitEngine engine;
  std::unique_ptr<EnginePane> pane;
};

// The menu entries a screen reader finds on the screen, in order.
std::vector<std::string> menu_entries_heard() {
  std::vector<std::string> entries;
  for (const auto& node : accessible_tree())
    if (node.role.ends_with("menu item")) entries.push_back(node.name);
  return entries;
}

void close_menu(EnginePane& pane) {
  if (auto* menu = shown_context_menu(pane)) gtk_popover_popdown(GTK_POPOVER(menu));
  run_main_loop_until([&] { return !shown_context_menu(pane); }, kWait);
}

// An entry the user hears, always or only where the engine's own menu has
// the entry it stands for: WebKitGTK 2.54 offers to copy and save a video
// whose address it could not fetch, 2.50 does not.
struct Heard {
  Heard(const char* label) : label(label) {}  // NOLINT: most entries are heard always
  Heard(const char* label, WebKitContextMenuAction where) : label(label), where(where) {}
  std::string label;
  WebKitContextMenuAction where = WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION;
};

struct MenuCase {
  const char* what;
  const char* page;            // covers the pane, so that a right click anywhere is on it
  const char* ready;           // a script that says when the page is ready for the click, or nullptr
  std::vector<Heard> entries;  // submenus' entries too, as a screen reader finds them
  const char* keys = nullptr;  // what the user types in the page first, after a click in it
  // The entry that opens a submenu, and what the submenu says once open: its
  // title, then its entries.
  const char* submenu = nullptr;
  std::vector<std::string> within = {};
};

// What a reader hears of a menu is what it shows, or that with its closed
// submenus' entries after it: GTK 4.8 keeps those in the readers' tree, 4.18
// leaves them out until the submenu opens.
bool heard_as_shown(const std::vector<std::string>& heard, const std::vector<std::string>& shown,
                    const std::vector<std::string>& kept) {
  auto both = shown;
  both.insert(both.end(), kept.begin(), kept.end());
  return heard == shown || heard == both;
}

class ContextMenuOf : public PageMenusTest, public testing::WithParamInterface<MenuCase> {};

TEST_P(ContextMenuOf, SaysEveryEntryInSpanish) {
  server.page("/imagen.svg",
              "<svg xmlns='http://www.w3.org/2000/svg' width='600' height='400'><rect width='600' height='400' "
              "fill='teal'/></svg>",
              "image/svg+xml");
  server.page("/menu.html", std::string("<title>Menú</title>") + GetParam().page);
  pane->browser->Navigate2(server.url("/menu.html"));
  ASSERT_TRUE(pane->shows("Menú"));
  if (GetParam().keys) {
    click_in(*pane, 1);
    xdotool({"key", GetParam().keys});
  }
  if (GetParam().ready) {
    run_main_loop_until([&] { return pane->script(GetParam().ready) == "true"; }, kWait);
    ASSERT_EQ(pane->script(GetParam().ready), "true") << GetParam().ready;
  }

  EnginesOwnMenu engines;
  ASSERT_TRUE(right_click(*pane, 200, 150)) << "no menu opened";
  ASSERT_TRUE(engines.seen());
  std::vector<std::string> expected;
  for (const auto& entry : GetParam().entries)
    if (entry.where == WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION || engines.brought(entry.where))
      expected.push_back(entry.label);
  const auto& within = GetParam().within;
  auto heard = menu_entries_heard();
  EXPECT_TRUE(heard_as_shown(heard, expected, within)) << testing::PrintToString(heard);

  if (GetParam().submenu) {
    // The user opens the submenu, as with a click on its entry.
    auto* menu = shown_context_menu(*pane);
    ASSERT_TRUE(menu);
    auto* opener = menu_entry_labelled(GTK_WIDGET(menu), GetParam().submenu);
    ASSERT_TRUE(opener) << "no entry " << GetParam().submenu;
    click_with_pointer(*opener);
    auto* inside = menu_entry_labelled(GTK_WIDGET(menu), within.back());
    run_main_loop_until([&] { return inside && inside->get_mapped() && !opener->get_mapped(); }, kWait);
    ASSERT_TRUE(inside && inside->get_mapped()) << "the submenu did not open";
    // Its title is heard first, then its entries; the menu it came from may stay behind it.
    heard = menu_entries_heard();
    auto behind = expected;
    behind.insert(behind.end(), within.begin(), within.end());
    EXPECT_TRUE(heard == within || heard == behind) << testing::PrintToString(heard);
  }
  close_menu(*pane);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Pages, ContextMenuOf, testing::Values(
    MenuCase{"page", "<p>Texto de la página</p>", nullptr,
             {"Atrás", "Adelante", "Detener", "Recargar", "Ampliar", "Reducir", "Tamaño normal (100 %)", "Buscar en la página…"}},
    MenuCase{"link", "<a href='/otra.html' style='position:fixed;left:0;top:0;width:100%;height:100%'>Enlace</a>", nullptr,
             {"Abrir enlace", "Descargar el archivo enlazado", "Copiar dirección del enlace"}},
    MenuCase{"image", "<img src='/imagen.svg' style='position:fixed;left:0;top:0;width:100%;height:100%'>",
             "document.images[0].complete && document.images[0].naturalWidth > 0",
             {"Guardar la imagen", "Copiar la imagen", "Copiar la dirección de la imagen"}},
    MenuCase{"video", "<video src='/video.webm' controls style='position:fixed;left:0;top:0;width:100%;height:100%'></video>", nullptr,
             {"Reproducir", "Silenciar", "Mostrar los controles", "Repetir",
              {"Copiar la dirección del vídeo", WEBKIT_CONTEXT_MENU_ACTION_COPY_VIDEO_LINK_TO_CLIPBOARD},
              {"Descargar el vídeo", WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK}}},
    MenuCase{"selection", "<p style='font-size:80px;margin:0'>Texto elegido por el usuario en la página</p>",
             "getSelection().toString().length > 0", {"Copiar"}, "ctrl+a"},
    MenuCase{"field", "<input style='position:fixed;left:0;top:0;width:100%;height:100%'>", nullptr,
             {"Cortar", "Copiar", "Pegar", "Eliminar", "Seleccionar todo", "Insertar emoji",
              "Insertar carácter de control Unicode"},
             nullptr, "Insertar carácter de control Unicode",
             {"Insertar carácter de control Unicode", "Marca de izquierda a derecha [LRM]",
              "Marca de derecha a izquierda [RLM]", "Incrustamiento de izquierda a derecha [LRE]",
              "Incrustamiento de derecha a izquierda [RLE]", "Sobreescritura de izquierda a derecha [LRO]",
              "Sobreescritura de derecha-a-izquierda [RLO]", "Formateado direccional emergente [PDF]",
              "Espacio de anchura cero [ZWS]", "Ensamblador de anchura cero [ZWJ]", "No ensamblador de anchura cero [ZWNJ]"}}),
    [](const testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.what); });
// clang-format on

// Chooses the entry of the page's menu with a real click on it.
void choose(EnginePane& pane, const std::string& label) {
  auto* menu = right_click(pane);
  ASSERT_TRUE(menu) << "no menu opened";
  auto* entry = menu_entry_labelled(GTK_WIDGET(menu), label);
  ASSERT_TRUE(entry) << "no entry " << label;
  ASSERT_TRUE(entry->get_sensitive()) << label << " cannot be chosen";
  click_with_pointer(*entry);
  run_main_loop_until([&] { return !shown_context_menu(pane); }, kWait);
  ASSERT_FALSE(shown_context_menu(pane)) << "the menu stayed open";
}

// The page's width in its own pixels, once it differs from `before`.
int width_after(EnginePane& pane, int before) {
  auto width = [&] { return std::atoi(pane.script("innerWidth").c_str()); };
  run_main_loop_until([&] { return width() != before; }, kWait);
  return width();
}

int width_at(int normal, double zoom) { return int(normal / zoom); }

// The page's menu, opened again with a right click, shows the size in the
// entry that goes back to the normal one, and a reader finds it there too.
void expect_size_entry(EnginePane& pane, const std::string& label) {
  auto* menu = right_click(pane);
  ASSERT_TRUE(menu) << "no menu opened";
  auto* entry = menu_entry_labelled(GTK_WIDGET(menu), label);
  EXPECT_TRUE(entry) << "no entry " << label;
  auto heard = menu_entries_heard();
  EXPECT_NE(std::find(heard.begin(), heard.end(), label), heard.end()) << testing::PrintToString(heard);
  close_menu(pane);
}

TEST_F(PageMenusTest, ThePagesMenuMakesItBiggerSmallerAndNormalForThePaneAndItsSite) {
  const char* page = "<title>Ancho</title><p>Un texto para leer.</p>";
  server.page("/ancho.html", page);
  server.page("/otra.html", "<title>Otra</title><p>Otra página del mismo sitio.</p>");
  pane->browser->Navigate2(server.url("/ancho.html"));
  ASSERT_TRUE(pane->shows("Ancho"));
  EnginePane other(engine);
  other.browser->Navigate2(server.url("/ancho.html"));
  ASSERT_TRUE(other.shows("Ancho"));
  // Beside the first, which the clicks are for.
  run_main_loop_until([&] { return other.window.get_mapped(); }, kWait);
  xdotool({"windowmove", "--sync", window_named(other.window_title()), "640", "0"});
  const int normal = std::atoi(pane->script("innerWidth").c_str());
  ASSERT_GT(normal, 300);

  // What can be chosen here: the engine's entries as the engine has them (the
  // pane has nowhere to go back to), the sizes but the one shown.
  auto* menu = right_click(*pane);
  ASSERT_TRUE(menu) << "no menu opened";
  for (auto [label, can] : {std::pair{"Atrás", false},
                            {"Recargar", true},
                            {"Ampliar", true},
                            {"Reducir", true},
                            {"Tamaño normal (100 %)", false}}) {
    auto* entry = menu_entry_labelled(GTK_WIDGET(menu), label);
    ASSERT_TRUE(entry) << "no entry " << label;
    EXPECT_EQ(entry->get_sensitive(), can) << label;
  }
  close_menu(*pane);

  ASSERT_NO_FATAL_FAILURE(choose(*pane, "Ampliar"));
  EXPECT_NEAR(width_after(*pane, normal), width_at(normal, 1.1), 1);
  expect_size_entry(*pane, "Tamaño normal (110 %)");
  ASSERT_NO_FATAL_FAILURE(choose(*pane, "Ampliar"));
  EXPECT_NEAR(width_after(*pane, width_at(normal, 1.1)), width_at(normal, 1.25), 1);
  expect_size_entry(*pane, "Tamaño normal (125 %)");
  ASSERT_NO_FATAL_FAILURE(choose(*pane, "Reducir"));
  EXPECT_NEAR(width_after(*pane, width_at(normal, 1.25)), width_at(normal, 1.1), 1);
  expect_size_entry(*pane, "Tamaño normal (110 %)");
  EXPECT_EQ(std::atoi(other.script("innerWidth").c_str()), normal) << "the other pane changed size";

  // Another page of the same site keeps the size; a page of another site has its own.
  pane->browser->Navigate2(server.url("/otra.html"));
  ASSERT_TRUE(pane->shows("Otra"));
  EXPECT_NEAR(std::atoi(pane->script("innerWidth").c_str()), width_at(normal, 1.1), 1);
  pane->browser->Navigate2("http://localhost:" + std::to_string(server.port()) + "/ancho.html");
  ASSERT_TRUE(pane->shows("Ancho"));
  EXPECT_EQ(std::atoi(pane->script("innerWidth").c_str()), normal);

  // Down to the smallest size, where "Reducir" can go no further, and back.
  int width = normal;
  for (double zoom : {0.9, 0.8, 0.75, 0.67}) {
    ASSERT_NO_FATAL_FAILURE(choose(*pane, "Reducir"));
    width = width_after(*pane, width);
    EXPECT_NEAR(width, width_at(normal, zoom), 1);
  }
  menu = right_click(*pane);
  ASSERT_TRUE(menu);
  auto* smaller = menu_entry_labelled(GTK_WIDGET(menu), "Reducir");
  ASSERT_TRUE(smaller);
  EXPECT_FALSE(smaller->get_sensitive()) << "smaller than the smallest size";
  close_menu(*pane);
  ASSERT_NO_FATAL_FAILURE(choose(*pane, "Tamaño normal (67 %)"));
  EXPECT_EQ(width_after(*pane, width), normal);
  expect_size_entry(*pane, "Tamaño normal (100 %)");
}

}  // namespace
