// Shows the main window in one layout on two pages served from loopback, and
// prints "listo" once they are painted, for tools/screenshots.sh to take the
// picture. Usage: norvex-screenshot-window normal|dividir-en-dos
#include <glibmm/main.h>

#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "app/form1.h"
#include "app/program.h"
#include "app/spanish.h"
#include "engine/webkit_engine.h"
#include "tests/loopback_server.h"

namespace {

// Each page asks for /pintada<its path> after its second frame, so the
// server knows when what the window shows is drawn.
constexpr const char* kReport = R"(<script>
addEventListener("load", () => requestAnimationFrame(() => requestAnimationFrame(
    () => fetch("/pintada" + location.pathname))));
</script>)";

constexpr const char* kPortada = R"(<!doctype html>
<html lang="es"><head><meta charset="utf-8"><title>Portada</title><style>
body { margin: 0; font-family: "DejaVu Sans", sans-serif; color: #2b1a12; background: #fbf4e6; }
header { padding: 28px 32px; color: #fff8e0;
  background: radial-gradient(circle at 30% 20%, #d8260c, #8e0805 55%, #2e0002); }
header h1 { margin: 0; font-size: 34px; letter-spacing: 1px; text-shadow: 2px 3px 0 #1a0c00; }
header p { margin: 6px 0 0; color: #ffe23a; }
main { display: grid; grid-template-columns: repeat(auto-fit, minmax(190px, 1fr)); gap: 16px; padding: 24px 32px; }
section { background: #fff; border-radius: 10px; padding: 14px 18px; border-top: 5px solid #f2b600;
  box-shadow: 0 2px 6px rgba(60, 20, 0, .18); }
section h2 { margin: 0 0 6px; font-size: 18px; color: #8e0805; }
section p { margin: 0; line-height: 1.45; }
</style></head><body>
<header><h1>Bienvenido</h1><p>Una página de ejemplo servida desde este mismo equipo.</p></header>
<main>
<section><h2>Dos paneles</h2><p>Cada panel tiene su propio cuadro de dirección y sus botones.</p></section>
<section><h2>Dividir en dos</h2><p>El menú «Pantalla» pone los dos paneles uno al lado del otro.</p></section>
<section><h2>Historial</h2><p>Las direcciones escritas quedan a mano durante la sesión.</p></section>
<section><h2>A su gusto</h2><p>Imagen de fondo, color y título de la ventana se pueden cambiar.</p></section>
</main>)";

constexpr const char* kSegunda = R"(<!doctype html>
<html lang="es"><head><meta charset="utf-8"><title>Agenda</title><style>
body { margin: 0; font-family: "DejaVu Sans", sans-serif; color: #10233f; background: #eef4fb; }
header { padding: 24px 28px; color: #fff; background: linear-gradient(160deg, #2b74e4, #0d3c9e); }
header h1 { margin: 0; font-size: 30px; }
ul { list-style: none; margin: 20px 28px; padding: 0; }
li { display: flex; gap: 14px; align-items: baseline; background: #fff; margin-bottom: 10px;
  padding: 12px 16px; border-radius: 8px; box-shadow: 0 1px 4px rgba(13, 60, 158, .2); }
time { font-weight: bold; color: #2b74e4; min-width: 52px; }
</style></head><body>
<header><h1>Agenda del día</h1></header>
<ul>
<li><time>09:00</time><span>Leer el correo con el café</span></li>
<li><time>11:30</time><span>Reunión del equipo</span></li>
<li><time>14:00</time><span>Comida en la plaza</span></li>
<li><time>17:15</time><span>Repasar las notas de la semana</span></li>
</ul>)";

}  // namespace

int main(int argc, char** argv) {
  const bool dos = argc == 2 && std::strcmp(argv[1], "dividir-en-dos") == 0;
  if (argc != 2 || (!dos && std::strcmp(argv[1], "normal") != 0)) {
    std::cerr << "usage: " << argv[0] << " normal|dividir-en-dos\n";
    return 2;
  }
  use_spanish_texts();
  std::unique_ptr<LoopbackServer> server;
  std::unique_ptr<engine::WebKitEngine> engine;
  return run_program([&] {
    server = std::make_unique<LoopbackServer>();
    server->page("/", std::string(kPortada) + kReport);
    server->page("/agenda", std::string(kSegunda) + kReport);
    engine = std::make_unique<engine::WebKitEngine>();
    auto form = std::make_unique<Form1>([&] { return engine->create_browser(); }, server->url("/"));
    // Once the first page is drawn, the window is up: in the split layout the
    // second pane is then sent to its own page as a user would, by its
    // address box and "Ir".
    Glib::signal_timeout().connect(
        [&, dos, form = form.get(), sent = false]() mutable {
          if (server->hits("/pintada/") == 0) return true;
          if (dos && !sent) {
            form->menu("MENU_DOS")->activate();
            form->Text2.set_text(server->url("/agenda"));
            form->Command2.activate();
            sent = true;
          }
          if (dos && server->hits("/pintada/agenda") == 0) return true;
          // A moment more for the window to show the last frame.
          Glib::signal_timeout().connect_once([] { std::cout << "listo" << std::endl; }, 500);
          return false;
        },
        100);
    return form;
  });
}
