#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <cstddef>
#include <functional>
#include <vector>

// One step of an animation: what to draw, then how long to wait before the next step.
struct TSceneStep {
    std::function<void()> Action;
    int PauseMs = 0;
};

using TScene = std::vector<TSceneStep>;

// Plays a scene step by step on a single-shot timer, so the event loop goes on between the steps and
// nothing waits. Each step is due when the pauses before it have passed since the scene began; a timer
// that comes late (a busy event loop) runs every step due by then, so a scene keeps its length. Playing a
// scene, or stopping, drops the rest of the scene that was playing; a step may itself start another
// scene.
class TScenePlayer : public QObject {
    Q_OBJECT

public:
    explicit TScenePlayer(QObject* _Parent = nullptr);

    void Play(TScene _Scene);
    void Stop();
    bool IsRunning() const;
    // The pauses between the steps last 1/_Factor of their length; 1, the user's pace, unless set.
    void SetSpeed(int _Factor);

private:
    // Runs the steps due now, up to the first one that is not, for which it sets the timer.
    void RunDueSteps();

    QTimer m_Timer;
    TScene m_Steps;
    std::size_t m_Next = 0;
    QElapsedTimer m_Clock; // since the scene began
    double m_NextDue = 0;  // ms after the scene began, when the next step is due
    int m_Speed = 1;
    unsigned m_Generation = 0; // counts the scenes started and stopped, so a step notices its replacement
};
