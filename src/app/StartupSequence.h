#pragma once

#include "app/ConfigurationFile.h"

#include <functional>
#include <memory>
#include <string>

class TBusinessFacade;
class TBusinessManager;
class TConnectionControl;
class TConnectionManager;
class TDispatcher;
class TLanguageManager;
class TLogger;

// The program's long-lived objects, created in their fixed order and freed in the reverse one, each step
// only for what was created: the application logger first (freed last), the language manager, the
// connection manager with its slots (freed first, after saying goodbye to a connected module), then the
// business manager with the module's log. The front end (windows or command line) runs between the two
// halves on the main thread, whose dispatcher serves the workers' calls. The sequence hands each part
// the others it needs: the business manager gets the connection manager as its connection control, the
// connection manager gets the business manager as the link's business link, and the front end gets
// both (BusinessManager, ConnectionManager); no manager is found through a process-wide name.
class TStartupSequence {
public:
    // _ExecutableBaseName names the configuration file (<name>.ini in the per-user data folder);
    // _MainThread is the front end's dispatcher, which must outlive the sequence.
    TStartupSequence(std::string _ExecutableBaseName, TDispatcher& _MainThread);
    ~TStartupSequence();
    TStartupSequence(const TStartupSequence&) = delete;
    TStartupSequence& operator=(const TStartupSequence&) = delete;

    void Start();
    void Shutdown();
    // Start, the front end, Shutdown. An error escaping a step is logged and reported on standard error;
    // the shutdown still runs for what exists. Returns the front end's exit code, 1 after an error.
    int Run(const std::function<int()>& _FrontEnd);

    TConfigurationFile& Configuration() { return m_Configuration; }
    TBusinessManager& BusinessManager() { return *m_BusinessManager; }
    // The business manager as the front ends are given it.
    TBusinessFacade& BusinessFacade();
    TConnectionManager& ConnectionManager() { return *m_ConnectionManager; }
    // The connection manager as the front ends are given it.
    TConnectionControl& ConnectionControl();
    static std::string LogFolder();
    // The folder of the language files: Localization beside the executable, else the installation's.
    static std::string LanguageFolder();

private:
    TConfigurationFile m_Configuration;
    TDispatcher& m_MainThread;
    std::unique_ptr<TLogger> m_Logger;
    std::unique_ptr<TLanguageManager> m_LanguageManager;
    std::unique_ptr<TConnectionManager> m_ConnectionManager;
    std::unique_ptr<TBusinessManager> m_BusinessManager;
};
