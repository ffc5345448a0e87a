#pragma once
// The figure while it waits (for the first press of a run, or behind the home screen): it sways a
// little from the feet and breathes, so the picture lives. The movement is of the body parts' root
// and ends, back to exactly the neutral stand, on the frame the run starts or the figure falls, so
// the walls always meet the body the pose puts there.
#include "engine/core/Component.h"

class FigureIdle final : public engine::Behaviour {
public:
    // One sway from side to side and back.
    static constexpr float kPeriod = 3.2f;
    static constexpr float kSwayDegrees = 2.5f;
    // How much taller the figure stands at the top of a breath.
    static constexpr float kBreath = 0.015f;

    // True while the figure is moved by this.
    bool Swaying() const { return m_swaying; }

protected:
    // After the frame's updates, so the frame that starts the run ends with the figure standing.
    void LateUpdate() override;
    void OnDisable() override;

private:
    bool Waiting() const;
    void Stand();

    float m_time = 0.f;
    bool m_swaying = false;
};
