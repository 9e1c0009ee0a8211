// Headless Chromium of a test's own, driven over the DevTools protocol on a
// pipe (--remote-debugging-pipe: commands on its descriptor 3, answers and
// events on 4, each a JSON text ended by a NUL). Its profile and home are in
// the test's temporary folder; it is told to reach for nothing on the
// network, and every name but the loopback address resolves to nothing.
#pragma once

#include <csignal>
#include <cstdlib>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

// A JSON string's text, quoted and escaped.
inline std::string JsonString(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\u%04x", c);
                out += hex;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

// The value of the first "key" in json: a string's text unescaped, or a
// number's or literal's text; empty where there is none.
inline std::string JsonValue(const std::string& json, const std::string& key, std::size_t from = 0)
{
    std::size_t at = json.find("\"" + key + "\":", from);
    if (at == std::string::npos)
        return {};
    at += key.size() + 3;
    if (at >= json.size())
        return {};
    if (json[at] != '"') {
        std::size_t end = json.find_first_of(",}]", at);
        return json.substr(at, end - at);
    }
    std::string out;
    for (std::size_t i = at + 1; i < json.size() && json[i] != '"'; ++i) {
        if (json[i] != '\\') {
            out += json[i];
            continue;
        }
        char e = json[++i];
        if (e == 'n')
            out += '\n';
        else if (e == 't')
            out += '\t';
        else if (e == 'u') {
            unsigned code = static_cast<unsigned>(std::stoul(json.substr(i + 1, 4), nullptr, 16));
            i += 4;
            if (code < 0x80) {
                out += static_cast<char>(code);
            } else if (code < 0x800) {
                out += static_cast<char>(0xC0 | code >> 6);
                out += static_cast<char>(0x80 | (code & 0x3F));
            } else {
                out += static_cast<char>(0xE0 | code >> 12);
                out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
                out += static_cast<char>(0x80 | (code & 0x3F));
            }
        } else {
            out += e;
        }
    }
    return out;
}

class TDevTools {
public:
    // Starts Chromium with its profile in folder.
    explicit TDevTools(const std::string& folder)
    {
        int commands[2], answers[2];
        if (pipe(commands) != 0 || pipe(answers) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            dup2(commands[0], 3);
            dup2(answers[1], 4);
            closefrom(5);
            if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr))
                _exit(126);
            setenv("HOME", folder.c_str(), 1);
            setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
            setenv("XDG_CACHE_HOME", (folder + "/cache").c_str(), 1);
            setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
            std::string profile = "--user-data-dir=" + folder + "/profile";
            std::vector<std::string> argv = {"chromium", "--headless", "--no-sandbox", "--disable-gpu",
                                             "--remote-debugging-pipe", profile, "--no-first-run",
                                             "--no-default-browser-check", "--disable-extensions",
                                             "--disable-background-networking", "--disable-component-update",
                                             "--disable-sync", "--disable-default-apps", "--metrics-recording-only",
                                             "--force-renderer-accessibility",
                                             "--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1",
                                             "--window-size=1024,768"};
            argv.push_back("about:blank");
            std::vector<char*> args;
            for (std::string& a : argv)
                args.push_back(a.data());
            args.push_back(nullptr);
            execv("/usr/bin/chromium", args.data());
            _exit(127);
        }
        close(commands[0]);
        close(answers[1]);
        out_ = commands[1];
        in_ = answers[0];
    }
    ~TDevTools()
    {
        if (out_ >= 0)
            close(out_);
        if (in_ >= 0)
            close(in_);
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    TDevTools(const TDevTools&) = delete;
    TDevTools& operator=(const TDevTools&) = delete;

    // Sends method with params (a JSON object's text) to session ("": the
    // browser) and returns its answer; empty where none came.
    std::string Call(const std::string& method, const std::string& params = "{}", const std::string& session = "")
    {
        int id = Send(method, params, session);
        return AnswerTo(id);
    }
    // Sends without waiting for the answer (which is dropped when it comes).
    int Send(const std::string& method, const std::string& params = "{}", const std::string& session = "")
    {
        std::lock_guard<std::mutex> lock(writing_);
        int id = ++lastId_;
        std::string message = "{\"id\":" + std::to_string(id) + ",\"method\":" + JsonString(method) +
                              ",\"params\":" + params + (session.empty() ? "" : ",\"sessionId\":" + JsonString(session)) +
                              "}";
        message.push_back('\0');
        for (std::size_t sent = 0; sent < message.size();) {
            ssize_t n = write(out_, message.data() + sent, message.size() - sent);
            if (n <= 0)
                break;
            sent += static_cast<std::size_t>(n);
        }
        return id;
    }
    // The events that came while waiting for answers, oldest first.
    std::vector<std::string> TakeEvents()
    {
        std::vector<std::string> events;
        events.swap(events_);
        return events;
    }

private:
    std::string AnswerTo(int id)
    {
        std::string prefix = "{\"id\":" + std::to_string(id) + ",";
        for (;;) {
            std::size_t end;
            while ((end = buffer_.find('\0')) == std::string::npos) {
                // An answer that does not come in 30 s will not come (a closed tab's).
                pollfd ready{in_, POLLIN, 0};
                if (poll(&ready, 1, 30000) <= 0)
                    return {};
                char chunk[65536];
                ssize_t n = read(in_, chunk, sizeof chunk);
                if (n <= 0)
                    return {};
                buffer_.append(chunk, static_cast<std::size_t>(n));
            }
            std::string message = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            if (message.rfind(prefix, 0) == 0)
                return message;
            if (message.rfind("{\"method\":", 0) == 0)
                events_.push_back(std::move(message));
        }
    }

    pid_t pid_ = -1;
    int out_ = -1, in_ = -1;
    int lastId_ = 0;
    std::mutex writing_;
    std::string buffer_;
    std::vector<std::string> events_;
};
