// Serves folders' files (the first that has a name) on the loopback
// address, on a port the system picks, as any static web host would (wasm needs a server: browsers load
// none from file://). Each request it answers is noted, for tests that
// check the page asks for nothing else.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Answers GET requests from a background thread that the constructor starts once the listener is
// set up and that Stop joins. That thread takes one connection at a time: Serve accepts it, Answer
// reads the request, looks through the folders, notes the outcome and writes the reply, then Serve
// closes it. The list of noted requests is shared with the caller's thread under a mutex, and an
// atomic flag tells the loop to end. Folders and port are set before the thread starts and do not
// change afterwards.
class TPageServer {
public:
    explicit TPageServer(std::vector<std::string> folders) : folders_(std::move(folders))
    {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The port in address is still zero here, which lets the system choose; getsockname then
        // reads back the chosen one. If a step fails, port_ stays 0.
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(listener_, 16) == 0 &&
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port_ = ntohs(address.sin_port);
        serving_ = std::thread([this] { Serve(); });
    }
    ~TPageServer() { Stop(); }
    // From now on nothing answers at the address: the page's host is gone.
    void Stop()
    {
        // The order matters: the thread uses listener_ until it is joined, so the descriptor is
        // closed only after that. A second call, such as the destructor's after an explicit Stop,
        // finds nothing left to do.
        stop_ = true;
        if (serving_.joinable())
            serving_.join();
        if (listener_ >= 0)
            close(listener_);
        listener_ = -1;
    }
    TPageServer(const TPageServer&) = delete;
    TPageServer& operator=(const TPageServer&) = delete;

    // http://127.0.0.1:PORT/path; 0 where no port could be had.
    int Port() const { return port_; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + "/" + path; }
    // "GET /index.html 200", oldest first.
    std::vector<std::string> Requests() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

private:
    void Serve()
    {
        while (!stop_) {
            pollfd fd{listener_, POLLIN, 0};
            // The 50 ms limit lets an idle loop look at stop_ again; a blocking accept would not
            // return for it.
            if (poll(&fd, 1, 50) <= 0)
                continue;
            int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                Answer(client);
                close(client);
            }
        }
    }
    void Answer(int client)
    {
        std::string request;
        char buffer[4096];
        // The blank line ending the headers may be split between two reads, so the search covers
        // all the text gathered so far.
        while (request.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = read(client, buffer, sizeof buffer);
            if (n <= 0)
                return;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        std::istringstream line(request.substr(0, request.find("\r\n")));
        std::string method, path;
        line >> method >> path;
        // The query is dropped for both lookup and note: "/index.html?v=2" becomes "/index.html".
        path = path.substr(0, path.find('?'));
        std::string body, status = "404 Not Found";
        // Only the folder's own files: no path climbs out of it.
        if (method == "GET" && path.size() > 1 && path[0] == '/' && path.find("..") == std::string::npos)
            for (const std::string& folder : folders_) {
                std::ifstream file(folder + path, std::ios::binary);
                if (file) {
                    body.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
                    status = "200 OK";
                    break;
                }
            }
        {
            // Noted before the reply is written, so whoever has received an answer already finds
            // its request in Requests().
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(method + " " + path + " " + status.substr(0, 3));
        }
        std::string head = "HTTP/1.1 " + status + "\r\nContent-Type: " + Type(path) +
                           "\r\nContent-Length: " + std::to_string(body.size()) +
                           "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n";
        std::string reply = head + body;
        // write may take only part of the reply, so each round goes on from what was sent.
        for (std::size_t sent = 0; sent < reply.size();) {
            ssize_t n = write(client, reply.data() + sent, reply.size() - sent);
            if (n <= 0)
                return;
            sent += static_cast<std::size_t>(n);
        }
    }
    static std::string Type(const std::string& path)
    {
        auto ends = [&](const char* suffix) {
            std::string s(suffix);
            // The size test comes first, as the subtraction would wrap around for a path shorter
            // than the suffix.
            return path.size() >= s.size() && path.compare(path.size() - s.size(), s.size(), s) == 0;
        };
        if (ends(".html"))
            return "text/html; charset=utf-8";
        if (ends(".js"))
            return "text/javascript";
        if (ends(".wasm"))
            return "application/wasm";
        if (ends(".css"))
            return "text/css";
        if (ends(".png"))
            return "image/png";
        if (ends(".json") || ends(".webmanifest"))
            return "application/manifest+json";
        return "application/octet-stream";
    }

    std::vector<std::string> folders_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    // Mutable so that the const Requests() can lock it.
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread serving_;
};
