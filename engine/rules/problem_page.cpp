#include "engine/rules/problem_page.h"

#include <giomm/resource.h>

namespace engine {
namespace {

struct Wording {
  const char* title;
  const char* reason;
  bool retry_may_help = false;
};

Wording wording(Problem problem) {
  switch (problem) {
    case Problem::EmptyAddress: return {"No hay dirección", "No se ha escrito ninguna dirección que cargar."};
    case Problem::InvalidAddress:
      return {"Dirección no válida", "Esta dirección no tiene una forma que el navegador pueda entender."};
    case Problem::NoSuchHost:
      return {"No se encuentra el sitio", "No existe ningún servidor con ese nombre, o no hay conexión a internet.",
              true};
    case Problem::Refused: return {"Conexión rechazada", "El servidor ha rechazado la conexión.", true};
    case Problem::TimedOut: return {"El sitio no responde", "El servidor ha tardado demasiado en responder.", true};
    case Problem::Certificate:
      return {"Conexión no segura",
              "El certificado de seguridad del sitio no es válido, así que la página no se ha abierto para "
              "proteger sus datos."};
    case Problem::HandshakeFailed:
      return {"Conexión no segura",
              "No se ha podido establecer una conexión segura con el sitio, así que la página no se ha abierto "
              "para proteger sus datos."};
    case Problem::UnsupportedScheme:
      return {"Dirección no admitida", "El navegador no sabe abrir direcciones de este tipo."};
    case Problem::ScriptAddress:
      return {"Dirección no admitida",
              "Por seguridad, el navegador no ejecuta código escrito como dirección (javascript:)."};
    case Problem::LocalFile:
      return {"Archivo local no permitido", "Por seguridad, una página no puede abrir archivos de este equipo."};
    case Problem::DataAddress:
      return {"Dirección no permitida",
              "Por seguridad, una página no puede abrir como página los datos escritos en una dirección (data:)."};
    case Problem::NotAllowed:
      return {"Dirección no permitida",
              "Por seguridad, el navegador no se conecta a esta dirección: su puerto es de otros servicios."};
    case Problem::NoSuchFile: return {"No se encuentra el archivo", "El archivo de esta dirección no existe.", true};
    case Problem::LoginNotOffered:
      return {"Inicio de sesión no admitido",
              "La red o el sitio pide un tipo de inicio de sesión que el navegador no admite."};
    case Problem::OtherNetwork:
      return {"No se puede cargar la página", "Ha fallado la conexión con el servidor.", true};
    case Problem::Crashed:
      return {"La página ha dejado de funcionar", "La página ha dejado de funcionar y se ha cerrado.", true};
    case Problem::OutOfMemory:
      return {"La página ha dejado de funcionar", "La página ha dejado de funcionar porque usaba demasiada memoria.",
              true};
  }
  return {"No se puede cargar la página", ""};
}

std::string escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

void replace(std::string& text, std::string_view placeholder, const std::string& value) {
  for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size()))
    text.replace(at, placeholder.size(), value);
}

}  // namespace

std::string problem_page(Problem problem, std::string_view address) {
  static const std::string kTemplate = [] {
    gsize size = 0;
    auto bytes = Gio::Resource::lookup_data_global("/org/norvex/explorer/pages/problem.html");
    auto* data = static_cast<const char*>(bytes->get_data(size));
    return std::string(data, size);
  }();
  auto words = wording(problem);
  std::string page = kTemplate;
  replace(page, "{{title}}", escaped(words.title));
  replace(page, "{{reason}}", escaped(words.reason));
  replace(page, "{{address}}", escaped(address));
  // Only where trying again can help: not for an address refused as such.
  replace(page, "{{hint}}",
          words.retry_may_help ? "<p class=\"hint\">Pulse el botón de actualizar para volver a intentarlo.</p>" : "");
  return page;
}

}  // namespace engine
