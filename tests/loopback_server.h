#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

typedef struct _SoupServer SoupServer;
typedef struct _SoupServerMessage SoupServerMessage;
typedef struct _GHashTable GHashTable;
typedef struct _GTlsCertificate GTlsCertificate;
typedef struct _GIOStream GIOStream;

// An HTTP server on 127.0.0.1, serving pages from memory on the GTK main loop.
// A path may hang forever, to test stopping.
class LoopbackServer {
 public:
  struct Options {
    int port = 0;                            // 0: an ephemeral port
    GTlsCertificate* certificate = nullptr;  // serves https with it when set
  };
  LoopbackServer() : LoopbackServer(Options{}) {}
  explicit LoopbackServer(const Options& options);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  using Headers = std::vector<std::pair<std::string, std::string>>;
  // An empty content_type sends none.
  void page(const std::string& path, std::string html, std::string content_type = "text/html; charset=utf-8",
            Headers headers = {});
  // Answers with an error status, as a server does for a file it cannot give.
  void failing(const std::string& path, int status, std::string html, Headers headers = {});
  void hang(const std::string& path);
  // Announces `announced` bytes, sends the body, shorter, and closes the connection.
  void cut_off(const std::string& path, std::string body, std::size_t announced, std::string content_type,
               Headers headers);
  // Announces `announced` bytes, sends the body, shorter, and sends no more,
  // holding the connection open until the server goes: a download that never ends.
  void stall(const std::string& path, std::string body, std::size_t announced, std::string content_type,
             Headers headers);
  // Serves the page only to a request that logs in with this user and
  // password (HTTP Basic); any other gets "401 Unauthorized", asking for them
  // for the realm, and the page `refused`.
  void login_page(const std::string& path, std::string html, const std::string& realm, const std::string& user,
                  const std::string& password, std::string refused = kRefusedPage);
  static constexpr const char* kRefusedTitle = "Acceso denegado";
  static constexpr const char* kRefusedPage = "<title>Acceso denegado</title><p>Hace falta iniciar sesión.</p>";
  // Answers the path with "302 Found" and this Location.
  void redirect(const std::string& path, const std::string& location);
  // "127.0.0.1:PORT"
  std::string host() const;
  int port() const { return port_; }
  std::string url(const std::string& path) const { return scheme_ + "://" + host() + path; }
  int hits(const std::string& path) const;
  // A header of the last request for the path; empty when absent.
  std::string request_header(const std::string& path, const std::string& name) const;

 private:
  static void handle(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, void* self);
  struct Page {
    std::string body;
    std::string content_type;
    Headers headers;
    bool hangs = false;
    int status = 200;
    std::size_t announced = 0;  // more than the body: the connection closes before the rest
    std::string realm{};        // with the Authorization header a request must bring, when set
    std::string authorization{};
    std::string refused{};  // the page a request without that header gets
    bool stalls = false;    // the connection stays open after the body
  };
  SoupServer* server_;
  std::string scheme_;
  int port_ = 0;
  std::map<std::string, Page> pages_;
  std::map<std::string, int> hits_;
  std::map<std::string, std::map<std::string, std::string>> request_headers_;
  std::vector<GIOStream*> stalled_;  // held open
};

typedef struct _GSocketService GSocketService;

// A web proxy on 127.0.0.1 that sends every request, whatever its host, to
// the same port on 127.0.0.1: a test can load a host name without any name
// server being asked about it.
class LoopbackProxy {
 public:
  // Without tunnels, every https request fails to connect, as it does to a
  // host that takes no secure connection.
  explicit LoopbackProxy(bool tunnels = true);
  ~LoopbackProxy();
  LoopbackProxy(const LoopbackProxy&) = delete;
  LoopbackProxy& operator=(const LoopbackProxy&) = delete;

  // From now on every request gets "407 Proxy Authentication Required", asking
  // for the proxy's own login, and the page LoopbackServer::kRefusedPage.
  void ask_for_login();

  // "http://127.0.0.1:PORT"
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  GSocketService* service_;
  int port_ = 0;
};

// A loopback port that nothing listens on.
int closed_port();

// A self-signed certificate for the name and 127.0.0.1, made by openssl in a
// folder of its own; null when openssl fails.
GTlsCertificate* self_signed_certificate(const std::string& name);
