#include "app/StartupSequence.h"

#include "app/ConnectorFactory.h"
#include "business/BusinessManager.h"
#include "common/CommonMethods.h"
#include "common/Dispatcher.h"
#include "common/LanguageManager.h"
#include "common/Logger.h"
#include "connection/ConnectionManager.h"

#include <cstdio>
#include <exception>
#include <filesystem>

TStartupSequence::TStartupSequence(std::string _ExecutableBaseName, TDispatcher& _MainThread)
    : m_Configuration(std::move(_ExecutableBaseName)), m_MainThread(_MainThread) {}

// After Run this is a second Shutdown, which finds the owning pointers empty and frees nothing
// twice.
TStartupSequence::~TStartupSequence() {
    Shutdown();
}

std::string TStartupSequence::LogFolder() {
    return GetAppdataPath() + "Logs/";
}

// Beside the executable in a build folder or a copied program; in an installation under a prefix, the
// prefix's share/remoter/ (/usr/bin/remoter reads /usr/share/remoter/Localization).
std::string TStartupSequence::LanguageFolder() {
    const std::string prefix = GetInstallationPrefix();
    if (!prefix.empty()) {
        return (std::filesystem::path(prefix) / "share" / "remoter" / "Localization").string();
    }
    return (std::filesystem::path(GetExecutableFolder()) / "Localization").string();
}

TConnectionControl& TStartupSequence::ConnectionControl() {
    return *m_ConnectionManager;
}

TBusinessFacade& TStartupSequence::BusinessFacade() {
    return *m_BusinessManager;
}

void TStartupSequence::Start() {
    // Until the user's own file exists (the front end copies it from the seed), the seed's settings hold.
    m_Logger = std::make_unique<TLogger>(LogFolder(), "remoter",
                                         m_Configuration.Exists() ? m_Configuration.FileName()
                                                                  : m_Configuration.CommonFileName());
    g_Logger = m_Logger.get();

    m_LanguageManager = std::make_unique<TLanguageManager>();
    m_LanguageManager->ScanForLangFiles(LanguageFolder());
    g_LanguageManager = m_LanguageManager.get();

    g_MainThread = &m_MainThread;
    // Each manager is handed the other before either thread runs: the business manager offers its jobs
    // through the connection manager, whose workers report back to the business manager.
    m_ConnectionManager = std::make_unique<TConnectionManager>(CreateConnector);
    m_BusinessManager = std::make_unique<TBusinessManager>(LogFolder(), m_ConnectionManager.get());
    m_ConnectionManager->SetBusinessLink(m_BusinessManager.get());
    m_ConnectionManager->Start();
    m_BusinessManager->Start();
}

void TStartupSequence::Shutdown() {
    if (m_BusinessManager) {
        m_BusinessManager->Stop();
    }
    if (m_ConnectionManager) {
        m_ConnectionManager->DoBeforeDestroy();
        m_ConnectionManager.reset();
    }
    m_BusinessManager.reset();
    g_MainThread = nullptr;
    if (m_LanguageManager) {
        g_LanguageManager = nullptr;
        m_LanguageManager.reset();
    }
    if (m_Logger) {
        g_Logger = nullptr;
        m_Logger.reset();
    }
}

int TStartupSequence::Run(const std::function<int()>& _FrontEnd) {
    // Stays 1 when Start or the front end throws, as the assignment below is then not reached.
    int exitCode = 1;
    try {
        Start();
        exitCode = _FrontEnd();
    } catch (const std::exception& error) {
        // Logged before Shutdown, which frees the logger.
        AppLog(ltError, "Run (StartupSequence)", error.what());
        std::fprintf(stderr, "%s\n", error.what());
    }
    Shutdown();
    return exitCode;
}
