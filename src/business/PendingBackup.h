#pragma once

#include <string>
#include <string_view>

// A backup being written (the layout of TBackupFolder): its files go into a hidden folder beside the
// backup's own, which takes the backup's name only when every file is written, so that a backup cut
// short (a full disk, a module that stops answering) is never taken for a whole one. Given up, or
// destroyed before it is complete, it leaves nothing behind.
class TPendingBackup {
public:
    // _Folder: the backup's folder (TBackupFolder::NewStem), which must not be there yet.
    explicit TPendingBackup(std::string _Folder);
    ~TPendingBackup();
    TPendingBackup(const TPendingBackup&) = delete;
    TPendingBackup& operator=(const TPendingBackup&) = delete;

    // Makes the hidden folder, owner-only; false with _Problem otherwise.
    bool Begin(std::string& _Problem);
    // Where the file of the backup with _Extension (".BRBS") is written until the backup is complete.
    std::string File(std::string_view _Extension) const;
    // Gives the hidden folder the backup's name; false with _Problem, and nothing left, otherwise.
    bool Complete(std::string& _Problem);

    const std::string& Folder() const { return m_Folder; }

private:
    void GiveUp();

    std::string m_Folder;
    std::string m_Writing; // the hidden folder, empty before Begin and after Complete
};
