#include "Game.h"

int main() {
    std::unique_ptr<Engine> engine = CreateGame();
    RunGame(*engine);
    engine.reset();
    return 0;
}
