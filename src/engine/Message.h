// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Broadcast messages: small objects handed synchronously to every system and, through the
// entity manager, to every component. Receivers compare the id and never keep the reference.

class BaseCollider;

enum MessageId : int {
    MSG_QUIT = 1,
    MSG_KEY = 3,
    MSG_MOUSE_BUTTON = 5,
    MSG_MOUSE_MOVE = 6,
    MSG_SCROLL = 7,
    MSG_LEVEL = 8,
    MSG_COLLIDE = 9,
    MSG_EDITOR = 200,
    MSG_PAUSE = 201,
    MSG_BUTTON = 203,
};

class Message {
public:
    explicit Message(MessageId messageId) : id(messageId) {}
    virtual ~Message() = default;

    MessageId id;
};

class MessageCharacterKey : public Message {
public:
    MessageCharacterKey(int virtualKey, bool isDown) : Message(MSG_KEY), key(virtualKey), down(isDown) {}

    int key;   // Windows virtual-key code
    bool down; // true for a press, false for a release
};

class MessageMouse : public Message {
public:
    MessageMouse(int keyFlags, int whichButton, bool isDown, float posX, float posY)
        : Message(MSG_MOUSE_BUTTON), flags(keyFlags), button(whichButton), down(isDown), x(posX), y(posY) {}

    int flags;  // key-and-button state bits of the event
    int button; // 0 left, 1 right, 2 middle
    bool down;
    float x; // client-area pixels, y grows downwards
    float y;
};

class MessageMouseMove : public Message {
public:
    MessageMouseMove(float posX, float posY) : Message(MSG_MOUSE_MOVE), x(posX), y(posY) {}

    float x;
    float y;
};

class MessageScroll : public Message {
public:
    explicit MessageScroll(float wheelDelta) : Message(MSG_SCROLL), delta(wheelDelta) {}

    float delta; // multiples of 120 per notch
};

class LevelMessage : public Message {
public:
    explicit LevelMessage(int levelNumber) : Message(MSG_LEVEL), level(levelNumber) {}

    int level;
};

class MessageCollide : public Message {
public:
    MessageCollide(BaseCollider* a, BaseCollider* b) : Message(MSG_COLLIDE), first(a), second(b) {}

    BaseCollider* first;
    BaseCollider* second;
};

class MessageEditorOn : public Message {
public:
    explicit MessageEditorOn(bool isOn) : Message(MSG_EDITOR), on(isOn) {}

    bool on;
};

class MessagePause : public Message {
public:
    MessagePause(bool isPaused, bool isLost) : Message(MSG_PAUSE), paused(isPaused), lost(isLost) {}

    // What every receiver that stops the game reads: either flag pauses, both clear resume.
    bool PausesGame() const { return paused || lost; }

    bool paused;
    bool lost;
};
