/*
 * Defines the game's console variables as one static array, binds named references to the entries
 * that game code reads, and hands the address of each entry to the console registry. The literal's
 * type picks the constructor and so the variable's type for good: 1.0f makes a float, 1 an int,
 * false a bool. The entries are built in place, since the class can't be copied, and their static
 * lifetime keeps the registered addresses valid.
 */
#include "game/Console/AConsoleVariables.h"

#include "game/Console/AConsoleState.h"

namespace {

// In registration order.
AConsoleVar s_aVariables[] = {
	{"entity_select_mode", false},
	{"edit_entity_ambient_scale_mode", false},
	{"collision_bump", 0.2f},
	{"collision_friction", 1.0f},
	{"collision_offset", 0.003f},
	{"network_build_segment", -1},
	{"network_clear_isolated_nodes", true},
	{"entity_show_classname", false},
	{"entity_show_name", false},
	{"entity_show_position", false},
	{"entity_show_axis", false},
	{"entity_show_bbox", false},
	{"entity_show_collision_obj", false},
	{"entity_show_vissphere", false},
	{"entity_show_rendering_vissphere", false},
	{"network_show_visited_nodes", false},
	{"network_render", false},
	{"splines_render", false},
	{"ai_followmouse_click", false},
	{"shader_line_ztest", false},
	{"slow_time", 1.0f},
	{"entity_show_state", false},
	{"pause_game", false},
	{"network_optimiselink_tolerance", 1.5f},
	{"ai_show_waypoints", false},
	{"ai_show_steering", false},
	{"ai_optimise_path", true},
	{"ai_show_goal", false},
	{"navigator_goal", false},
	{"render_lock_frustum", false},
	{"render_skinned", true},
	{"render_instanced", true},
	{"render_world", true},
	{"rd_lines_z_off", 0.0001f},
	{"rd_tris_z_off", 0.0001f},
	{"physics_show_timers", false},
	{"physics_show_tests", false},
	{"physics_enable_test", false},
	{"sound_print_breakpoints", false},
	{"ps2_use_scratchpad", true},
	{"player_disable_ai", false},
	{"enemy_disable_ai", false},
	{"VO_Volume", 1.0f},
	{"movepc_cameraspeed", 20.0f},
	{"enemy_takedamagemultiplier", 1},
	{"vortex_debug", false},
	{"pickups_accelerationmultiplier", 1.0f},
	{"pickups_debug", false},
	{"projectile_debug", false},
	{"entity_show_octtree", false},
	{"entity_show_ticking", false},
	{"collision_show_sweptaabb", false},
	{"collision_show_aabb", false},
	{"collision_show_spere", false},
	{"collision_show_sweptsphere", false},
	{"particles_enable", true},
	{"fxcomposition_enable", true},
	{"tentacle_pred_low", 0.1f},
	{"tentacle_pred_high", 0.4f},
	{"entityio_display_states", false},
	{"sound_mute_all", false},
};

} // namespace

// These references pick entries by position, counted from 0. An entry inserted directly before
// slow_time would move it to 21 and leave g_oSlowTime naming the new one, with no compile error.
// Appending at the end keeps the indexes right.
AConsoleVar& g_oCollisionBump = s_aVariables[2];
AConsoleVar& g_oCollisionFriction = s_aVariables[3];
AConsoleVar& g_oCollisionOffset = s_aVariables[4];
AConsoleVar& g_oSlowTime = s_aVariables[20];
AConsoleVar& g_oPauseGame = s_aVariables[22];
AConsoleVar& g_oAIShowSteering = s_aVariables[25];
AConsoleVar& g_oAIOptimisePath = s_aVariables[26];
AConsoleVar& g_oEnemyDisableAI = s_aVariables[41];
// Its default is 1, not 1.0f, so this is an int variable: read it with GetInt, and it holds whole
// factors only.
AConsoleVar& g_oEnemyTakeDamageMultiplier = s_aVariables[44];
AConsoleVar& g_oPickupsDebug = s_aVariables[47];
AConsoleVar& g_oParticlesEnable = s_aVariables[55];
AConsoleVar& g_oFXCompositionEnable = s_aVariables[56];
AConsoleVar& g_oSoundMuteAll = s_aVariables[60];

void RegisterConsoleVariables()
{
	// Must iterate by reference, because the registry stores the address of the array entry
	// itself.
	for (AConsoleVar& rVar : s_aVariables) AConsoleState::RegisterVariable(&rVar);
}
