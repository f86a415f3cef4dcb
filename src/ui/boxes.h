// The modal message box and yes/no box with their fixed texts.
#pragma once
#include <cstdint>

using MessageKind = uint8_t;
constexpr MessageKind MSG_EDIT_WARNING = 1;
constexpr MessageKind MSG_START_FIELD_MISSING = 4;
constexpr MessageKind MSG_PASS_CODE_MISSING = 5;
constexpr MessageKind MSG_NO_SOUND = 6;

using ConfirmKind = uint8_t;
constexpr ConfirmKind CONFIRM_NEW_GAME = 0;
constexpr ConfirmKind CONFIRM_QUIT = 1;
constexpr ConfirmKind CONFIRM_RESTART_LEVEL = 2;
constexpr ConfirmKind CONFIRM_COPY_GOAL_TO_START = 3;
constexpr ConfirmKind CONFIRM_OVERWRITE_START_FIELD = 4;
constexpr ConfirmKind CONFIRM_SAVE_LEVELS = 5;
constexpr ConfirmKind CONFIRM_CLEAR_HIGH_SCORES = 6;

// Shows the message box with the text of kind and waits for a click on its
// button; the screen below is redrawn by the caller.
void message_box(MessageKind kind);

// Shows the yes/no box with the question of kind and waits for a click on
// one of its buttons; returns 1 for yes, 0 for no.
uint8_t confirm_box(ConfirmKind kind);
