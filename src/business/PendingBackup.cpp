/*
 * Collects a backup's files in a hidden sibling of the final folder and gives that folder its real
 * name in one rename. Begin has to succeed before File yields usable paths or Complete has
 * anything to rename. The state shared by these calls is m_Writing: while it is set, the hidden
 * folder belongs to this object and GiveUp, also run by the destructor, deletes it.
 */
#include "business/PendingBackup.h"

#include "common/PrivateFiles.h"
#include "common/RandomSuffix.h"

#include <filesystem>
#include <system_error>
#include <utility>

TPendingBackup::TPendingBackup(std::string _Folder) : m_Folder(std::move(_Folder)) {}

TPendingBackup::~TPendingBackup() {
    GiveUp();
}

bool TPendingBackup::Begin(std::string& _Problem) {
    const std::filesystem::path folder(m_Folder);
    // For a folder "x/stem" this is "x/.stem.writing-" and the suffix; sharing the parent lets a
    // plain rename finish the job.
    const std::filesystem::path writing =
        folder.parent_path() / ("." + folder.filename().string() + ".writing-" + RandomSuffix());
    std::error_code error;
    if (std::filesystem::exists(writing, error) || !CreatePrivateFolders(writing)) {
        _Problem = writing.string() + " cannot be made a folder";
        return false;
    }
    m_Writing = writing.string();
    return true;
}

std::string TPendingBackup::File(std::string_view _Extension) const {
    return (std::filesystem::path(m_Writing) / std::filesystem::path(m_Folder).filename()).string() +
           std::string(_Extension);
}

bool TPendingBackup::Complete(std::string& _Problem) {
    std::error_code error;
    // A rename onto an empty folder would succeed: the name must still be free.
    if (std::filesystem::exists(m_Folder, error)) {
        _Problem = m_Folder + " is there already";
        GiveUp();
        return false;
    }
    std::filesystem::rename(m_Writing, m_Folder, error);
    if (error) {
        _Problem = m_Folder + " cannot be given its name: " + error.message();
        GiveUp();
        return false;
    }
    // The folder now has its final name; without this the destructor would still think it had one
    // to remove.
    m_Writing.clear();
    return true;
}

void TPendingBackup::GiveUp() {
    if (!m_Writing.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_Writing, ignored);
        m_Writing.clear();
    }
}
