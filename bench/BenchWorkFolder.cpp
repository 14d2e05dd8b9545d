/*
 * Sets up the folder and points this process's environment into it, so children started afterwards
 * inherit the settings. The process id in the name keeps simultaneous runs apart.
 */
#include "BenchWorkFolder.h"

#include "BuildSettings.h"

#include <cstdlib>
#include <unistd.h>

TBenchWorkFolder::TBenchWorkFolder(const std::string& _Name)
    : m_Path(std::filesystem::temp_directory_path() / (_Name + "-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(m_Path);
    // The final 1 overwrites a value the user's environment already has.
    setenv("XDG_DATA_HOME", (m_Path / "home").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (m_Path / "common").c_str(), 1);
    // The programs run as installed: with the seed configuration the package puts in place.
    const std::filesystem::path seed = m_Path / "common" / "ORVA" / "Brenlo BASE";
    std::filesystem::create_directories(seed);
    std::filesystem::copy_file(REMOTER_SEED_CONFIGURATION, seed / "remoter.ini");
    setenv("REMOTER_PASSWORD", std::string(BuildSettings::FactoryPassword).c_str(), 1);
}

TBenchWorkFolder::~TBenchWorkFolder() {
    // With an error code remove_all reports failure without throwing, as a destructor needs.
    std::error_code ignored;
    std::filesystem::remove_all(m_Path, ignored);
}
