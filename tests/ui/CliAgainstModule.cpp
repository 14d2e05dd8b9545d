/*
 * Serves a simulated module on a socket in a temporary folder and runs the built remoter-cli
 * against it as a child process. The constructor stacks simulator, device and server, each made
 * from the one before, so the header must declare them in that order after the folder.
 */
#include "ui/CliAgainstModule.h"

#include <QProcess>
#include <QProcessEnvironment>

TCliAgainstModule::TCliAgainstModule(TModuleSimOptions _Options)
    : m_Module(std::make_unique<TModuleSimulator>(std::move(_Options))),
      m_Device(std::make_unique<TSimulatedHIDDevice>(*m_Module)),
      m_Server(std::make_unique<TReportSocketServer>(*m_Device, m_Folder.Path() / "usb.sock")) {}

// The server is stopped and destroyed before the device it refers to is closed.
TCliAgainstModule::~TCliAgainstModule() {
    m_Server->Stop();
    m_Server.reset();
    m_Device->Close();
}

TCliAgainstModule::TResult TCliAgainstModule::Run(const QStringList& _Arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", QString::fromStdString((m_Folder.Path() / "data").string()));
    environment.insert("XDG_CONFIG_DIRS", QString::fromStdString((m_Folder.Path() / "common").string()));
    process.setProcessEnvironment(environment);
    process.start(QString(REMOTER_BIN_DIR) + "/remoter-cli",
                  QStringList{"--usb-socket", QString::fromStdString(m_Server->Path().string()),
                              "--connect-timeout", "20"} +
                      _Arguments);
    TResult result;
    // A run over two minutes is killed and returns -1 without output; a crash also gives -1 but
    // keeps what was printed.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.Out = process.readAllStandardOutput().toStdString();
    result.Err = process.readAllStandardError().toStdString();
    return result;
}
