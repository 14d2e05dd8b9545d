/*
 * Reduces the runs added to a figure to one number and judges it against the target. Ratio, Met
 * and Print all go through Value, which is worked out anew each time, so runs may be added between
 * calls. A figure without runs has the value 0, so Print checks for that first and shows no
 * verdict.
 */
#include "BenchFigure.h"

#include <algorithm>
#include <cstdio>

TBenchFigure::TBenchFigure(std::string _Name, std::string _Unit, double _Target, TTarget _Kind,
                           TStatistic _Statistic)
    : m_Name(std::move(_Name)), m_Unit(std::move(_Unit)), m_Target(_Target), m_Kind(_Kind),
      m_Statistic(_Statistic) {}

// Median of 5, 1, 3: sorted 1, 3, 5, middle 1, result 3. Of 1, 2, 4, 9: middle 2, result (2 + 4) /
// 2 = 3.
double TBenchFigure::Value() const {
    if (m_Values.empty()) {
        return 0;
    }
    // Sorts a copy, so m_Values keeps the order of the runs.
    std::vector<double> sorted = m_Values;
    std::sort(sorted.begin(), sorted.end());
    if (m_Statistic == fsMaximum) {
        return sorted.back();
    }
    const std::size_t middle = sorted.size() / 2;
    return sorted.size() % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

bool TBenchFigure::Met() const {
    // The kinds differ only at the target itself: 2.5 against 2.5 is met with ftAtMost and missed
    // with ftUnder.
    return m_Kind == ftAtMost ? Value() <= m_Target : Value() < m_Target;
}

void TBenchFigure::Print() const {
    if (m_Values.empty()) {
        std::printf("%-50s not measured\n", m_Name.c_str());
        return;
    }
    const auto [lowest, highest] = std::minmax_element(m_Values.begin(), m_Values.end());
    char spread[96] = "(one run)";
    if (m_Values.size() > 1) {
        std::snprintf(spread, sizeof spread, "(%s of %zu: %.3f .. %.3f)",
                      m_Statistic == fsMedian ? "median" : "max", m_Values.size(), *lowest, *highest);
    }
    std::printf("%-50s %9.3f %-4s %-34s target %s %g %s  ratio %.3f  %s\n", m_Name.c_str(), Value(),
                m_Unit.c_str(), spread, m_Kind == ftAtMost ? "<=" : "<", m_Target, m_Unit.c_str(), Ratio(),
                Met() ? "met" : "MISSED");
    std::fflush(stdout);
}
