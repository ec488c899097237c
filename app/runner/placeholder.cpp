namespace runner { void Placeholder() {} }
