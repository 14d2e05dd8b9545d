#pragma once

#include <filesystem>
#include <string>

// A fresh temporary folder for one benchmark run, with the data and configuration folders of the programs
// it starts pointed into it, the seed configuration installed and the factory connection password set;
// removed at the end.
class TBenchWorkFolder {
public:
    explicit TBenchWorkFolder(const std::string& _Name);
    ~TBenchWorkFolder();
    TBenchWorkFolder(const TBenchWorkFolder&) = delete;
    TBenchWorkFolder& operator=(const TBenchWorkFolder&) = delete;

    std::filesystem::path operator/(const std::string& _Name) const { return m_Path / _Name; }

private:
    std::filesystem::path m_Path;
};
