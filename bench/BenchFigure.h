#pragma once

#include <string>
#include <vector>

// One figure of a benchmark over a few runs, and how it stands against its target. The figure of noisy
// runs is their median; a worst-case figure is their maximum.
class TBenchFigure {
public:
    enum TTarget { ftAtMost, ftUnder };
    enum TStatistic { fsMedian, fsMaximum };

    TBenchFigure(std::string _Name, std::string _Unit, double _Target, TTarget _Kind = ftAtMost,
                 TStatistic _Statistic = fsMedian);

    void Add(double _Value) { m_Values.push_back(_Value); }
    bool Empty() const { return m_Values.empty(); }
    double Value() const;
    double Ratio() const { return Value() / m_Target; }
    bool Met() const;
    // One line: the figure, the spread of the runs, the target and the ratio to it.
    void Print() const;

private:
    std::string m_Name;
    std::string m_Unit;
    double m_Target;
    TTarget m_Kind;
    TStatistic m_Statistic;
    std::vector<double> m_Values;
};
