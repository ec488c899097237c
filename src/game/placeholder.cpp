namespace game { void Placeholder() {} }
