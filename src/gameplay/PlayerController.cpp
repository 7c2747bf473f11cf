#include "gameplay/PlayerController.h"

void PlayerController::Initialize() {}
void PlayerController::Update(float dt) {
    (void)dt;
}
void PlayerController::SendMessage(Message& message) {
    (void)message;
}
std::unique_ptr<Component> PlayerController::Deserialize(const tinyxml2::XMLElement* element) {
    (void)element;
    return std::make_unique<PlayerController>();
}
std::unique_ptr<Component> PlayerController::Create() {
    return std::make_unique<PlayerController>();
}
std::unique_ptr<Component> PlayerController::Clone() {
    return std::make_unique<PlayerController>();
}
std::unique_ptr<Component> PlayerController::CopyForEntity() {
    return Clone();
}
void PlayerController::Serialize(tinyxml2::XMLElement* element) {
    (void)element;
}
void PlayerController::Hurt() {}
bool PlayerController::EntityFlies(const Entity& entity) {
    (void)entity;
    return false;
}
void PlayerController::HandleInput() {}
void PlayerController::MoveLeft() {}
void PlayerController::MoveRight() {}
void PlayerController::Jump() {}
void PlayerController::ToggleFlyMode() {}
void PlayerController::SelectIdle() {}
void PlayerController::SelectRun() {}
void PlayerController::SelectJump() {}
void PlayerController::HandleCollision(Entity* a, Entity* b) {
    (void)a;
    (void)b;
}
