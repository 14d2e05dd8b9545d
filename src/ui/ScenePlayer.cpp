#include "ui/ScenePlayer.h"

#include <algorithm>
#include <cmath>
#include <utility>

TScenePlayer::TScenePlayer(QObject* _Parent) : QObject(_Parent) {
    m_Timer.setSingleShot(true);
    m_Timer.setTimerType(Qt::PreciseTimer);
    connect(&m_Timer, &QTimer::timeout, this, &TScenePlayer::RunDueSteps);
}

void TScenePlayer::Play(TScene _Scene) {
    Stop();
    m_Steps = std::move(_Scene);
    m_Clock.start();
    m_NextDue = 0;
    RunDueSteps();
}

void TScenePlayer::Stop() {
    ++m_Generation;
    m_Timer.stop();
    m_Steps.clear();
    m_Next = 0;
}

bool TScenePlayer::IsRunning() const {
    return m_Timer.isActive() || m_Next < m_Steps.size();
}

void TScenePlayer::SetSpeed(int _Factor) {
    m_Speed = std::max(_Factor, 1);
}

void TScenePlayer::RunDueSteps() {
    while (m_Next < m_Steps.size()) {
        const double now = double(m_Clock.nsecsElapsed()) / 1e6;
        if (m_NextDue > now) {
            m_Timer.start(int(std::ceil(m_NextDue - now)));
            return;
        }
        // Moved out: a step that starts another scene replaces m_Steps under its own feet.
        const TSceneStep step = std::move(m_Steps[m_Next++]);
        const unsigned generation = m_Generation;
        if (step.Action) {
            step.Action();
        }
        if (generation != m_Generation) {
            return;
        }
        m_NextDue += double(step.PauseMs) / m_Speed;
    }
}
