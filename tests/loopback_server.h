#pragma once

#include <functional>
#include <map>
#include <string>

typedef struct _SoupServer SoupServer;
typedef struct _SoupServerMessage SoupServerMessage;
typedef struct _GHashTable GHashTable;

// An HTTP server on 127.0.0.1 with an ephemeral port, serving pages from
// memory on the GTK main loop. A path may hang forever, to test stopping.
class LoopbackServer {
 public:
  LoopbackServer();
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  void page(const std::string& path, std::string html, std::string content_type = "text/html; charset=utf-8");
  void hang(const std::string& path);
  // "127.0.0.1:PORT"
  std::string host() const;
  std::string url(const std::string& path) const { return "http://" + host() + path; }
  int hits(const std::string& path) const;

 private:
  static void handle(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, void* self);
  struct Page {
    std::string body;
    std::string content_type;
    bool hangs = false;
  };
  SoupServer* server_;
  int port_ = 0;
  std::map<std::string, Page> pages_;
  std::map<std::string, int> hits_;
};
