#pragma once

#include "common/WakeSignal.h"

#include <array>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// How the server treats a connection attempt.
enum TScriptedRelayKind {
    srkAnswering,     // accepts and answers as the script says
    srkClosingAtOnce, // accepts and closes the connection at once
    srkNeverAccepting // never completes the attempt: its only place in the queue is taken
};

// One line that the client sent, as the server read it.
struct TRelayLine {
    int Connection = 0; // 1 for the first connection the server accepted, then 2, ...
    std::string Text;   // the frame's text, tag included
    bool CheckRight = false;
};

// A relay server on 127.0.0.1 (an ephemeral port) for the tests: answers every line that the client sends
// as its script says and keeps a journal of them. The script starts as a relay that accepts the whole
// log-in and grants the super administrator's rights.
class TScriptedRelayServer {
public:
    static constexpr const char* SessionId = "5E55104A";
    static constexpr const char* FirstSeed = "ABCD1234";
    static constexpr const char* SecondSeed = "WXYZ9876";

    explicit TScriptedRelayServer(TScriptedRelayKind _Kind = srkAnswering);
    ~TScriptedRelayServer();
    TScriptedRelayServer(const TScriptedRelayServer&) = delete;
    TScriptedRelayServer& operator=(const TScriptedRelayServer&) = delete;

    std::uint16_t Port() const { return m_Port; }
    // From now on a line that starts with _Prefix is answered with these texts, each in a frame of its own
    // (none: the line goes unanswered). The longest matching prefix counts.
    void Answer(const std::string& _Prefix, std::vector<std::string> _Texts);
    // Sends a text in a frame, or bytes as they are, to the client connected now.
    void Send(const std::string& _Text);
    void SendRaw(const std::string& _Bytes);
    // Closes the connection of the moment.
    void Disconnect();

    std::vector<TRelayLine> Journal() const;
    // The texts of the journal that start with _Prefix, in order.
    std::vector<std::string> Lines(const std::string& _Prefix = "") const;
    int Connections() const;
    // Waits until _Done returns true (it is asked again after every line and connection) or _Timeout.
    bool WaitUntil(const std::function<bool()>& _Done,
                   std::chrono::milliseconds _Timeout = std::chrono::seconds(10));

private:
    void Accept();
    void Read();
    void Take(std::string_view _Bytes);
    void Respond(const std::string& _Text);
    void Write(std::string _Bytes);
    void WriteNext();

    asio::io_context m_IoContext;
    asio::executor_work_guard<asio::io_context::executor_type> m_Work;
    asio::ip::tcp::acceptor m_Acceptor;
    const TScriptedRelayKind m_Kind;
    std::optional<asio::ip::tcp::socket> m_Filler; // holds the queue place of a server that never accepts
    std::uint16_t m_Port = 0;

    // The server's thread owns these.
    std::shared_ptr<asio::ip::tcp::socket> m_Socket;
    std::array<char, 512> m_ReadBuffer{};
    std::string m_Pending;
    std::deque<std::string> m_Outbox;

    mutable std::mutex m_Mutex; // guards everything below
    std::map<std::string, std::vector<std::string>> m_Script;
    std::vector<TRelayLine> m_Journal;
    int m_Connections = 0;

    TWakeSignal m_Changed;
    std::thread m_Thread;
};

// A port on 127.0.0.1 on which nothing listens.
std::uint16_t UnusedLoopbackPort();

// Asks _Done every few milliseconds until it returns true or _Timeout has passed; returns _Done().
bool Eventually(const std::function<bool()>& _Done,
                std::chrono::milliseconds _Timeout = std::chrono::seconds(10));
