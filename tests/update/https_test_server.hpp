/*
 * Answers HTTPS requests on a loopback port from a table of routes. The constructor makes the
 * certificates, loads them, opens the listener and only then starts one thread, so url() and
 * ca_file() can be used as soon as it returns. That thread takes one connection at a time:
 * handshake, request head, lookup of the path, reply, close. The test thread changes routes and
 * reads the recorded paths while the server runs, and one mutex guards both. The destructor stops
 * the thread before it frees what the thread uses.
 */
#pragma once

// A loopback HTTPS server for the updater's tests: a certificate authority and a server
// certificate for 127.0.0.1 made at test time with the openssl command, and fixed answers by path.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tessel::update::testing {

// What to send for one path. With announce_length false no Content-Length goes out and the closing
// connection marks the end of the body. announced_length changes the header only: a 1 MiB body
// announced as 2 GiB is still sent as 1 MiB.
struct Route {
  int status = 200;
  std::string body;
  bool announce_length = true;
  std::optional<std::uint64_t> announced_length;  // a length other than the body's
};

class HttpsTestServer {
 public:
  explicit HttpsTestServer(const std::filesystem::path& folder) : folder_(folder) {
    std::signal(SIGPIPE, SIG_IGN);  // a client that hangs up early must not end the test
    // Has to come before the context is filled, since the two calls that load server.pem and
    // server.key read the files made here.
    make_certificates();
    ctx_ = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate_chain_file(ctx_, (folder_ / "server.pem").c_str());
    SSL_CTX_use_PrivateKey_file(ctx_, (folder_ / "server.key").c_str(), SSL_FILETYPE_PEM);
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in addr is still zero, so the system picks a free one and test programs running
    // side by side do not collide. getsockname below reads back which port it was.
    bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(listener_, 16);
    socklen_t len = sizeof addr;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, because serve() uses ctx_ and listener_ at once.
    thread_ = std::thread([this] { serve(); });
  }
  ~HttpsTestServer() {
    // The flag alone would not wake a thread blocked in accept. Shutting the listener down makes
    // accept fail, which ends serve(). The join has to precede SSL_CTX_free, as a connection still
    // being answered uses the context.
    stopping_ = true;
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    thread_.join();
    SSL_CTX_free(ctx_);
  }

  std::string ca_file() const { return (folder_ / "ca.pem").string(); }
  std::string url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }
  // Replaces any route already at that path. answer() copies the route under the same lock, so a
  // change affects later requests and not a reply already under way.
  void set(const std::string& path, Route route) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(route);
  }
  std::string last_path() {
    std::lock_guard lock(mutex_);
    return last_path_;
  }
  // Every path asked for, in order.
  std::vector<std::string> paths() {
    std::lock_guard lock(mutex_);
    return paths_;
  }

 private:
  // The folder stands between single quotes, so its path must not contain one. A command that
  // fails ends the whole test program, since no test could go on without certificates.
  void run(const std::string& command) {
    std::string line = "cd '" + folder_.string() + "' && " + command + " >/dev/null 2>&1";
    if (std::system(line.c_str()) != 0) std::abort();
  }
  void make_certificates() {
    run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout ca.key -out ca.pem "
        "-days 2 -subj '/CN=Tessel test CA'");
    run("openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout server.key -out server.csr "
        "-subj '/CN=127.0.0.1'");
    // A client that connects by address compares it with the certificate's alternative names, so
    // the IP entry is needed besides the common name.
    run("printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\\n' > ext.cnf && openssl x509 -req -in server.csr "
        "-CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 2 -extfile ext.cnf");
  }
  void serve() {
    while (!stopping_) {
      int client = accept(listener_, nullptr, nullptr);
      if (client < 0) return;
      SSL* ssl = SSL_new(ctx_);
      SSL_set_fd(ssl, client);
      // A client that does not trust the authority breaks off here. Its path is not recorded, and
      // the loop goes on to the next connection.
      if (SSL_accept(ssl) == 1) answer(ssl);
      SSL_shutdown(ssl);
      SSL_free(ssl);
      close(client);
    }
  }
  void answer(SSL* ssl) {
    std::string request;
    char buffer[4096];
    // The head may arrive in several reads, so it is gathered up to its blank line. A client that
    // leaves earlier gets no reply and is not recorded.
    while (request.find("\r\n\r\n") == std::string::npos) {
      int n = SSL_read(ssl, buffer, sizeof buffer);
      if (n <= 0) return;
      request.append(buffer, n);
    }
    // For "GET /latest.json HTTP/1.1" start is 4 and the next space is at 16, which leaves the 12
    // characters of "/latest.json".
    auto start = request.find(' ') + 1;
    std::string path = request.substr(start, request.find(' ', start) - start);
    // Stands for a path without a route: status 404 and "Content-Length: 0". A known route is
    // copied over it, so the lock is not held during the slow writes.
    Route route{404, "", true};
    {
      std::lock_guard lock(mutex_);
      last_path_ = path;
      paths_.push_back(path);
      if (auto it = routes_.find(path); it != routes_.end()) route = it->second;
    }
    std::string head = "HTTP/1.1 " + std::to_string(route.status) + " X\r\nConnection: close\r\n";
    // A 204 reply has no body, so it carries no length either.
    if (route.status != 204 && route.announce_length)
      head += "Content-Length: " + std::to_string(route.announced_length.value_or(route.body.size())) + "\r\n";
    head += "\r\n";
    SSL_write(ssl, head.data(), static_cast<int>(head.size()));
    if (route.status == 204) return;
    // Sent in pieces of at most 4096 bytes: a body of 100000 takes 24 full pieces and a last one
    // of 1696.
    for (std::size_t at = 0; at < route.body.size(); at += 4096) {
      std::size_t n = std::min<std::size_t>(4096, route.body.size() - at);
      SSL_write(ssl, route.body.data() + at, static_cast<int>(n));
    }
  }

  std::filesystem::path folder_;
  SSL_CTX* ctx_ = nullptr;
  int listener_ = -1;
  int port_ = 0;
  // Atomic because the destructor sets it while the server thread reads it.
  std::atomic<bool> stopping_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::map<std::string, Route> routes_;
  std::string last_path_;
  std::vector<std::string> paths_;
};

}  // namespace tessel::update::testing
