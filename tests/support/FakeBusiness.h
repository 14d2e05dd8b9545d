/*
 * Stands in for the business manager in tests: the overridden calls store what they are given, and
 * the accessors hand it out, lists in order of arrival. The two sides may run on different
 * threads.
 */
#pragma once

#include "connection/BusinessLink.h"

#include <mutex>
#include <string>
#include <vector>

// Takes what the link's workers report to the business manager.
class TFakeBusiness final : public TBusinessLink {
public:
    void RefreshModuleLog(const std::string& _Line) override { Add(m_Logs, _Line); }
    void RefreshModuleStatus(const std::string& _Record) override { Add(m_Statuses, _Record); }
    void InitUID(const std::string& _UID) override;
    void SetOperationIndex(int _Index) override;
    void SetOperationTotal(int _Total) override;
    void SetMessage(TMessageType _MessageType, const std::string& _MessageText) override;

    // Returned by value, so a later report cannot change a list the test is looking at.
    std::vector<std::string> Logs() const { return Copy(m_Logs); }
    std::vector<std::string> Statuses() const { return Copy(m_Statuses); }
    std::vector<std::string> Uids() const { return Copy(m_Uids); }
    std::vector<std::string> Messages() const { return Copy(m_Messages); }
    int HighestTotal() const;
    std::vector<int> Indexes() const;

private:
    // Add and Copy lock m_Mutex themselves; it is not recursive, so call them without holding it.
    void Add(std::vector<std::string>& _List, const std::string& _Text);
    std::vector<std::string> Copy(const std::vector<std::string>& _List) const;

    mutable std::mutex m_Mutex; // guards everything below
    std::vector<std::string> m_Logs;
    std::vector<std::string> m_Statuses;
    std::vector<std::string> m_Uids;
    std::vector<std::string> m_Messages;
    std::vector<int> m_Indexes;
    int m_HighestTotal = 0;
};
