#pragma once
// In the developer key mode ("-devkeys", docs/input.md), one log line for an entity's act that a
// reader of the run's log would not otherwise learn of (a hazard switched on, a turret's shot),
// stamped with the schedule's game clock: "[devkeys] <act> (game <seconds>)". With "-devshotacts"
// each act also asks for a shot a moment later (DevShot::RequestActShot).

#include "engine/Core/TTypes.h"

class AEntityActLog
{
public:
	static void Line(const TCHAR* a_szFormat, ...) TFORMAT(1, 2);

private:
	// An act's text is a few words and numbers.
	static constexpr TINT ACT_SIZE = 256;
};
