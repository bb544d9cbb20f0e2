#pragma once
// What the device commands share: the link to the chosen controller, the wording of what the
// control exchange decided, and the status reply for people and for programs.

#include "cli/ControlLink.h"
#include "link/StatusReply.h"

#include <nlohmann/json.hpp>

#include <ostream>
#include <string_view>

namespace tervane::cli {

class CommandContext;

ControlLink makeControlLink(CommandContext& context);

// The exit status of a send that failed locally, with the window's message and the reason.
int failLocally(CommandContext& context, const ExchangeResult& result);
// No answer at all: tells the operator what to check.
int failNoAnswer(CommandContext& context, std::string_view windowMessage);

// The verdict of a status exchange as an exit status and message: kExitSuccess when the
// exchange decided on a whole status reply.
int checkStatusExchange(CommandContext& context, const ExchangeResult& result);

nlohmann::ordered_json statusReplyJson(const link::StatusReply& reply);
// The connection labels as the window fills them after a status reply.
void printStatusReply(std::ostream& out, const link::StatusReply& reply);

} // namespace tervane::cli

namespace tervane::cli {
// Prints a handled status reply: JSON (the reply's fields plus "message" when one is given)
// or the connection labels and the status line.
void printStatusOutcome(CommandContext& context, const link::StatusReply& reply, std::string_view message);
} // namespace tervane::cli
