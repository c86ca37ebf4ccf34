// A calendar event's repeat rule (libical's recurrence) mapped to the Date Book's repeat rule, or
// the reason it cannot be held.
#pragma once

#include <optional>
#include <string>

#include "outside/tabula/Recurrence.h"
#include "outside/tabula/Zone.h"
#include "outside/xport50/LibIcal.h"
#include "outside/xport50/VCalEvent.h"

namespace skarn::xport::vcal {

struct RuleMapping {
  std::optional<skarn::tabula::RepeatRule> rule;
  std::string refusal;  // why the rule cannot be held; empty when it maps (or repeats nothing)
};

RuleMapping mapRule(const icalrecurrencetype& r, const VCalEvent& ev, const skarn::tabula::Zone& zone);

}  // namespace skarn::xport::vcal
