#include "tests/loopback_server.h"

#include <libsoup/soup.h>

#include <stdexcept>

LoopbackServer::LoopbackServer() : server_(soup_server_new(nullptr, nullptr)) {
  soup_server_add_handler(server_, nullptr, &LoopbackServer::handle, this, nullptr);
  GError* error = nullptr;
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  GSocketAddress* address = g_inet_socket_address_new(loopback, 0);
  bool listening = soup_server_listen(server_, address, static_cast<SoupServerListenOptions>(0), &error);
  g_object_unref(address);
  g_object_unref(loopback);
  if (!listening) {
    std::string message = error->message;
    g_error_free(error);
    throw std::runtime_error("cannot listen on loopback: " + message);
  }
  GSList* uris = soup_server_get_uris(server_);
  port_ = g_uri_get_port(static_cast<GUri*>(uris->data));
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
}

LoopbackServer::~LoopbackServer() {
  soup_server_disconnect(server_);
  g_object_unref(server_);
}

void LoopbackServer::page(const std::string& path, std::string html, std::string content_type) {
  pages_[path] = {std::move(html), std::move(content_type), false};
}

void LoopbackServer::hang(const std::string& path) { pages_[path] = {"", "text/html", true}; }

std::string LoopbackServer::host() const { return "127.0.0.1:" + std::to_string(port_); }

int LoopbackServer::hits(const std::string& path) const {
  auto it = hits_.find(path);
  return it == hits_.end() ? 0 : it->second;
}

void LoopbackServer::handle(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, void* data) {
  auto* self = static_cast<LoopbackServer*>(data);
  ++self->hits_[path];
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
  soup_server_message_set_status(msg, 200, nullptr);
  soup_server_message_set_response(msg, it->second.content_type.c_str(), SOUP_MEMORY_COPY, it->second.body.data(),
                                   it->second.body.size());
}
