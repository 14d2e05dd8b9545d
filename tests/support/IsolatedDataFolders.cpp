#include "support/TempFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Points the per-user and all-users data folders of every test process at a private temporary folder,
// so no test reads or writes the real ones.
class TIsolatedDataFolders : public ::testing::Environment {
public:
    void SetUp() override {
        m_Root = std::make_unique<TTempFolder>();
        setenv("XDG_DATA_HOME", (m_Root->Path() / "user").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", (m_Root->Path() / "common").c_str(), 1);
    }
    void TearDown() override { m_Root.reset(); }

private:
    std::unique_ptr<TTempFolder> m_Root;
};

[[maybe_unused]] ::testing::Environment* const IsolatedDataFolders =
    ::testing::AddGlobalTestEnvironment(new TIsolatedDataFolders);

} // namespace
