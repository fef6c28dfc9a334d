#pragma once
// Runs the block once at program start. Types register this way, and the engine's parts add
// their per-world installers this way too; the libraries are linked whole so that no block
// is dropped for being referred to by nothing.
//
//   ENGINE_REGISTER(TweenManager) { engine::World::AddInstaller(...); }

#define ENGINE_REGISTER_CONCAT2(a, b) a##b
#define ENGINE_REGISTER_CONCAT(a, b) ENGINE_REGISTER_CONCAT2(a, b)
#define ENGINE_REGISTER(tag)                                                  \
  static void ENGINE_REGISTER_CONCAT(RegisterTypes_, tag)();                  \
  [[maybe_unused]] static const bool ENGINE_REGISTER_CONCAT(registered_, tag) = \
      (ENGINE_REGISTER_CONCAT(RegisterTypes_, tag)(), true);                  \
  static void ENGINE_REGISTER_CONCAT(RegisterTypes_, tag)()
