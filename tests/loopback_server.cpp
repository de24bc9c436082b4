#include "tests/loopback_server.h"

#include <glib/gstdio.h>
#include <libsoup/soup.h>

#include <cstring>
#include <stdexcept>

namespace {

// Header names match whatever their case.
std::string lower(const std::string& name) {
  char* down = g_ascii_strdown(name.c_str(), -1);
  std::string result = down;
  g_free(down);
  return result;
}

}  // namespace

LoopbackServer::LoopbackServer(const Options& options)
    : server_(SOUP_SERVER(g_object_new(SOUP_TYPE_SERVER, "tls-certificate", options.certificate, nullptr))),
      scheme_(options.certificate ? "https" : "http") {
  soup_server_add_handler(server_, nullptr, &LoopbackServer::handle, this, nullptr);
  GError* error = nullptr;
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  GSocketAddress* address = g_inet_socket_address_new(loopback, options.port);
  auto flags = options.certificate ? SOUP_SERVER_LISTEN_HTTPS : static_cast<SoupServerListenOptions>(0);
  bool listening = soup_server_listen(server_, address, flags, &error);
  g_object_unref(address);
  g_object_unref(loopback);
  if (!listening) {
    std::string message = error->message;
    g_error_free(error);
    g_object_unref(server_);
    throw std::runtime_error("cannot listen on loopback: " + message);
  }
  GSList* uris = soup_server_get_uris(server_);
  port_ = g_uri_get_port(static_cast<GUri*>(uris->data));
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
}

LoopbackServer::~LoopbackServer() {
  for (auto* stream : stalled_) {
    g_io_stream_close(stream, nullptr, nullptr);
    g_object_unref(stream);
  }
  soup_server_disconnect(server_);
  g_object_unref(server_);
}

void LoopbackServer::page(const std::string& path, std::string html, std::string content_type, Headers headers) {
  pages_[path] = {std::move(html), std::move(content_type), std::move(headers), false};
}

void LoopbackServer::failing(const std::string& path, int status, std::string html, Headers headers) {
  pages_[path] = {std::move(html), "text/html; charset=utf-8", std::move(headers), false, status};
}

void LoopbackServer::hang(const std::string& path) { pages_[path] = {"", "text/html", {}, true}; }

void LoopbackServer::cut_off(const std::string& path, std::string body, std::size_t announced, std::string content_type,
                             Headers headers) {
  pages_[path] = {std::move(body), std::move(content_type), std::move(headers), false, 200, announced};
}

void LoopbackServer::stall(const std::string& path, std::string body, std::size_t announced, std::string content_type,
                           Headers headers) {
  cut_off(path, std::move(body), announced, std::move(content_type), std::move(headers));
  pages_[path].stalls = true;
}

void LoopbackServer::redirect(const std::string& path, const std::string& location) {
  pages_[path] = {"", "text/html", {{"Location", location}}, false, 302};
}

void LoopbackServer::login_page(const std::string& path, std::string html, const std::string& realm,
                                const std::string& user, const std::string& password, std::string refused) {
  std::string pair = user + ":" + password;
  char* encoded = g_base64_encode(reinterpret_cast<const guchar*>(pair.data()), pair.size());
  pages_[path] = {
      std::move(html),   "text/html; charset=utf-8", {}, false, 200, 0, realm, std::string("Basic ") + encoded,
      std::move(refused)};
  g_free(encoded);
}

std::string LoopbackServer::host() const { return "127.0.0.1:" + std::to_string(port_); }

int LoopbackServer::hits(const std::string& path) const {
  auto it = hits_.find(path);
  return it == hits_.end() ? 0 : it->second;
}

std::string LoopbackServer::request_header(const std::string& path, const std::string& name) const {
  auto it = request_headers_.find(path);
  if (it == request_headers_.end()) return {};
  auto header = it->second.find(lower(name));
  return header == it->second.end() ? std::string() : header->second;
}

void LoopbackServer::handle(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, void* data) {
  auto* self = static_cast<LoopbackServer*>(data);
  ++self->hits_[path];
  auto& recorded = self->request_headers_[path];
  recorded.clear();
  SoupMessageHeadersIter iter;
  soup_message_headers_iter_init(&iter, soup_server_message_get_request_headers(msg));
  const char* name;
  const char* value;
  while (soup_message_headers_iter_next(&iter, &name, &value)) recorded[lower(name)] = value;
  auto it = self->pages_.find(path);
  if (it == self->pages_.end()) {
    soup_server_message_set_status(msg, 404, nullptr);
    soup_server_message_set_response(msg, "text/html", SOUP_MEMORY_COPY, "<p>404</p>", 10);
    return;
  }
  if (it->second.hangs) {
    soup_server_message_pause(msg);
    return;
  }
  if (it->second.announced > it->second.body.size()) {
    // Written by hand: the server would neither announce more than it sends nor close in the middle.
    GIOStream* stream = soup_server_message_steal_connection(msg);
    std::string response = "HTTP/1.1 200 OK\r\nContent-Type: " + it->second.content_type +
                           "\r\nContent-Length: " + std::to_string(it->second.announced) + "\r\n";
    for (const auto& [header, value] : it->second.headers) response += header + ": " + value + "\r\n";
    response += "\r\n" + it->second.body;
    g_output_stream_write_all(g_io_stream_get_output_stream(stream), response.data(), response.size(), nullptr, nullptr,
                              nullptr);
    if (it->second.stalls) {
      self->stalled_.push_back(stream);
      return;
    }
    g_io_stream_close(stream, nullptr, nullptr);
    g_object_unref(stream);
    return;
  }
  auto* headers = soup_server_message_get_response_headers(msg);
  if (!it->second.authorization.empty() && recorded["authorization"] != it->second.authorization) {
    soup_server_message_set_status(msg, 401, nullptr);
    soup_message_headers_append(headers, "WWW-Authenticate", ("Basic realm=\"" + it->second.realm + "\"").c_str());
    const auto& refused = it->second.refused;
    soup_server_message_set_response(msg, "text/html; charset=utf-8", SOUP_MEMORY_COPY, refused.data(), refused.size());
    return;
  }
  soup_server_message_set_status(msg, it->second.status, nullptr);
  for (const auto& [header, value] : it->second.headers)
    soup_message_headers_append(headers, header.c_str(), value.c_str());
  if (it->second.content_type.empty())
    // No type at all, as some servers send files: the engine has to sniff it.
    soup_message_body_append(soup_server_message_get_response_body(msg), SOUP_MEMORY_COPY, it->second.body.data(),
                             it->second.body.size());
  else
    soup_server_message_set_response(msg, it->second.content_type.c_str(), SOUP_MEMORY_COPY, it->second.body.data(),
                                     it->second.body.size());
}

namespace {

// One client of the proxy, on a thread of its own: reads the request head,
// connects to the loopback port it names and passes bytes both ways.
gboolean serve_proxy_client(GThreadedSocketService* service, GSocketConnection* client, GObject*, gpointer) {
  GDataInputStream* in = g_data_input_stream_new(g_io_stream_get_input_stream(G_IO_STREAM(client)));
  g_filter_input_stream_set_close_base_stream(G_FILTER_INPUT_STREAM(in), FALSE);
  std::string request_line;
  std::string rest;
  for (char* line; (line = g_data_input_stream_read_line(in, nullptr, nullptr, nullptr));) {
    std::string text = line;
    g_free(line);
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (request_line.empty()) {
      request_line = text;
      continue;
    }
    rest += text + "\r\n";
    if (text.empty()) break;
  }
  g_object_unref(in);
  // "CONNECT host:port HTTP/1.1" for https, "GET http://host:port/path HTTP/1.1" for http.
  auto first_space = request_line.find(' ');
  auto second_space = request_line.find(' ', first_space + 1);
  if (first_space == std::string::npos || second_space == std::string::npos) return TRUE;
  auto method = request_line.substr(0, first_space);
  auto target = request_line.substr(first_space + 1, second_space - first_space - 1);
  bool tunnel = method == "CONNECT";
  GUri* uri = g_uri_parse((tunnel ? "https://" + target : target).c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!uri) return TRUE;
  int port = g_uri_get_port(uri) > 0 ? g_uri_get_port(uri) : 80;
  std::string path = g_uri_get_path(uri)[0] ? g_uri_get_path(uri) : "/";
  if (g_uri_get_query(uri)) path += std::string("?") + g_uri_get_query(uri);
  g_uri_unref(uri);

  GOutputStream* to_client = g_io_stream_get_output_stream(G_IO_STREAM(client));
  if (g_object_get_data(G_OBJECT(service), "asks for login")) {
    std::string page = LoopbackServer::kRefusedPage;
    std::string refusal =
        "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"Proxy\"\r\n"
        "Content-Type: text/html; charset=utf-8\r\nContent-Length: " +
        std::to_string(page.size()) + "\r\nConnection: close\r\n\r\n" + page;
    g_output_stream_write_all(to_client, refusal.data(), refusal.size(), nullptr, nullptr, nullptr);
    return TRUE;
  }
  GSocketConnection* server = nullptr;
  if (!tunnel || g_object_get_data(G_OBJECT(service), "tunnels")) {
    GSocketClient* connector = g_socket_client_new();
    server = g_socket_client_connect_to_host(connector, "127.0.0.1", port, nullptr, nullptr);
    g_object_unref(connector);
  }
  // Closing at once, as a refused connection does: an answer would be shown as the page.
  if (!server) return TRUE;
  if (tunnel) {
    const char kEstablished[] = "HTTP/1.1 200 Connection established\r\n\r\n";
    g_output_stream_write_all(to_client, kEstablished, sizeof kEstablished - 1, nullptr, nullptr, nullptr);
  } else {
    auto head = method + " " + path + " HTTP/1.1\r\n" + rest;
    g_output_stream_write_all(g_io_stream_get_output_stream(G_IO_STREAM(server)), head.data(), head.size(), nullptr,
                              nullptr, nullptr);
  }
  // Pass bytes both ways until either side closes, on this thread's own loop.
  GMainContext* context = g_main_context_new();
  g_main_context_push_thread_default(context);
  bool done = false;
  g_io_stream_splice_async(
      G_IO_STREAM(client), G_IO_STREAM(server),
      static_cast<GIOStreamSpliceFlags>(G_IO_STREAM_SPLICE_CLOSE_STREAM1 | G_IO_STREAM_SPLICE_CLOSE_STREAM2),
      G_PRIORITY_DEFAULT, nullptr,
      [](GObject*, GAsyncResult* result, gpointer data) {
        g_io_stream_splice_finish(result, nullptr);
        *static_cast<bool*>(data) = true;
      },
      &done);
  while (!done) g_main_context_iteration(context, TRUE);
  g_main_context_pop_thread_default(context);
  g_main_context_unref(context);
  g_object_unref(server);
  return TRUE;
}

}  // namespace

LoopbackProxy::LoopbackProxy(bool tunnels) : service_(g_threaded_socket_service_new(-1)) {
  g_object_set_data(G_OBJECT(service_), "tunnels", GINT_TO_POINTER(tunnels));
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  GSocketAddress* address = g_inet_socket_address_new(loopback, 0);
  GSocketAddress* bound = nullptr;
  GError* error = nullptr;
  bool listening = g_socket_listener_add_address(G_SOCKET_LISTENER(service_), address, G_SOCKET_TYPE_STREAM,
                                                 G_SOCKET_PROTOCOL_TCP, nullptr, &bound, &error);
  g_object_unref(address);
  g_object_unref(loopback);
  if (!listening) {
    std::string message = error->message;
    g_error_free(error);
    g_object_unref(service_);
    throw std::runtime_error("cannot listen on loopback: " + message);
  }
  port_ = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
  g_object_unref(bound);
  g_signal_connect(service_, "run", G_CALLBACK(serve_proxy_client), nullptr);
  g_socket_service_start(service_);
}

void LoopbackProxy::ask_for_login() { g_object_set_data(G_OBJECT(service_), "asks for login", GINT_TO_POINTER(1)); }

LoopbackProxy::~LoopbackProxy() {
  g_socket_service_stop(service_);
  g_socket_listener_close(G_SOCKET_LISTENER(service_));
  g_object_unref(service_);
}

int closed_port() {
  GSocket* socket = g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, nullptr);
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  GSocketAddress* any_port = g_inet_socket_address_new(loopback, 0);
  g_socket_bind(socket, any_port, FALSE, nullptr);
  GSocketAddress* bound = g_socket_get_local_address(socket, nullptr);
  int port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
  g_object_unref(bound);
  g_object_unref(any_port);
  g_object_unref(loopback);
  g_object_unref(socket);
  return port;
}

GTlsCertificate* self_signed_certificate(const std::string& name) {
  char* made = g_dir_make_tmp("norvex-cert-XXXXXX", nullptr);
  std::string folder = made;
  g_free(made);
  auto key = folder + "/key.pem";
  auto cert = folder + "/cert.pem";
  auto subject = "/CN=" + name;
  auto alt_names = "subjectAltName=DNS:" + name + ",IP:127.0.0.1";
  // clang-format off
  const char* argv[] = {"openssl", "req",   "-x509", "-newkey", "ec",   "-pkeyopt", "ec_paramgen_curve:prime256v1",
                        "-nodes",  "-keyout", key.c_str(), "-out", cert.c_str(), "-days", "1",
                        "-subj",   subject.c_str(), "-addext", alt_names.c_str(), nullptr};
  // clang-format on
  gint status = -1;
  g_spawn_sync(nullptr, const_cast<char**>(argv), nullptr,
               static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL),
               nullptr, nullptr, nullptr, nullptr, &status, nullptr);
  GTlsCertificate* certificate = g_spawn_check_wait_status(status, nullptr)
                                     ? g_tls_certificate_new_from_files(cert.c_str(), key.c_str(), nullptr)
                                     : nullptr;
  g_remove(key.c_str());
  g_remove(cert.c_str());
  g_rmdir(folder.c_str());
  return certificate;
}
