// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The actions of an enemy that picks one per beat. The enemy's beat chooses the action and
// calls the matching operation.
class AI {
public:
    enum Action : int { kIdle = 0, kWalk = 1, kReady = 2, kAttack = 3 };

    virtual ~AI() = default;
    // One step of walking; dt is the frame's fixed step, which sets the stride.
    virtual void Walk(float dt) = 0;
    virtual void Attack() = 0;
    virtual void Idle() = 0;
    virtual void Ready() = 0;

    int action = kIdle;
};
