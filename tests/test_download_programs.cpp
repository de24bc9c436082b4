// Which saved files the desktop would run when opened, and so are opened only
// once the user has said so.
#include <gtest/gtest.h>

#include "engine/rules/download_programs.h"

namespace {

struct Case {
  const char* name;
  const char* type;  // as GIO guesses it from the file
  bool executable;   // the file's executable bit
  bool runs;
};

// clang-format off
const Case kCases[] = {
    // Documents open in their viewer, whatever their name looks like.
    {"informe.pdf", "application/pdf", false, false},
    {"notas.txt", "text/plain", false, false},
    {"foto.png", "image/png", false, false},
    {"datos.zip", "application/zip", false, false},
    {"pagina.html", "text/html", false, false},
    {"sin-nombre", "application/octet-stream", false, false},
    {"copia.tar.gz", "application/x-compressed-tar", false, false},
    // Scripts and launchers by their name, whatever type the server gave.
    {"instalar.sh", "text/plain", false, true},
    {"INSTALAR.SH", "text/plain", false, true},
    {"lanzador.desktop", "text/plain", false, true},
    {"juego.exe", "application/octet-stream", false, true},
    {"arreglo.py", "text/plain", false, true},
    {"tarea.bat", "text/plain", false, true},
    {"macro.vbs", "text/plain", false, true},
    {"app.AppImage", "application/octet-stream", false, true},
    {"paquete.msi", "application/octet-stream", false, true},
    {"programa.jar", "application/zip", false, true},
    // By the type found in the file, whatever its name.
    {"leeme", "application/x-shellscript", false, true},
    {"icono.png", "application/x-desktop", false, true},
    {"documento", "application/x-executable", false, true},
    {"documento", "application/x-pie-executable", false, true},
    {"libreria", "application/x-sharedlib", false, true},
    {"documento", "application/x-ms-dos-executable", false, true},
    {"documento", "text/x-python", false, true},
    {"documento", "application/x-perl", false, true},
    // A text the file manager may run: one marked executable.
    {"notas.txt", "text/plain", true, true},
    {"programa", "text/x-csrc", true, true},
    {"informe.pdf", "application/pdf", true, false},
    {"foto.png", "image/png", true, false},
    {"sin-tipo", "", true, true},
    {"sin-tipo", "", false, false},
    // An extension is what follows the last dot only.
    {"sh.txt", "text/plain", false, false},
    {"exe", "application/octet-stream", false, false},
    {"archivo.exe.txt", "text/plain", false, false},
    {"archivo.txt.exe", "text/plain", false, true},
};
// clang-format on

class OpeningRuns : public testing::TestWithParam<Case> {};

TEST_P(OpeningRuns, AsTheDesktopWould) {
  const auto& c = GetParam();
  EXPECT_EQ(engine::opening_runs(c.name, c.type, c.executable), c.runs)
      << c.name << " (" << c.type << (c.executable ? ", executable" : "") << ")";
}

INSTANTIATE_TEST_SUITE_P(Files, OpeningRuns, testing::ValuesIn(kCases));

}  // namespace
