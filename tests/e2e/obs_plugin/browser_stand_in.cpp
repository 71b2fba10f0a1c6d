// Test tool, not part of the app: an OBS input kind with the id of the
// browser source, so the overlay control can be driven against a real OBS.
// It keeps the settings the overlay sends, takes its size from `width` and
// `height`, draws a plain rectangle and counts presses of "refreshnocache"
// in its settings ("refreshnocache_presses"), where a test reads them back.
#include <obs-module.h>

OBS_DECLARE_MODULE()

namespace {

constexpr const char* kPressCounter = "refreshnocache_presses";

struct StandIn {
  obs_source_t* source;
  uint32_t width;
  uint32_t height;
};

void* create(obs_data_t* settings, obs_source_t* source) {
  auto* stand_in = new StandIn{source, 0, 0};
  stand_in->width = static_cast<uint32_t>(obs_data_get_int(settings, "width"));
  stand_in->height = static_cast<uint32_t>(obs_data_get_int(settings, "height"));
  return stand_in;
}

void destroy(void* data) { delete static_cast<StandIn*>(data); }

void update(void* data, obs_data_t* settings) {
  auto* stand_in = static_cast<StandIn*>(data);
  stand_in->width = static_cast<uint32_t>(obs_data_get_int(settings, "width"));
  stand_in->height = static_cast<uint32_t>(obs_data_get_int(settings, "height"));
}

void defaults(obs_data_t* settings) {
  obs_data_set_default_bool(settings, "is_local_file", false);
  obs_data_set_default_string(settings, "local_file", "");
  obs_data_set_default_int(settings, "width", 800);
  obs_data_set_default_int(settings, "height", 600);
  obs_data_set_default_string(settings, "css", "");
}

bool refresh_pressed(obs_properties_t*, obs_property_t*, void* data) {
  auto* stand_in = static_cast<StandIn*>(data);
  obs_data_t* settings = obs_source_get_settings(stand_in->source);
  const long long presses = obs_data_get_int(settings, kPressCounter) + 1;
  obs_data_set_int(settings, kPressCounter, presses);
  obs_data_release(settings);
  blog(LOG_INFO, "[browser stand-in] '%s' refreshnocache pressed (%lld)", obs_source_get_name(stand_in->source),
       presses);
  return false;
}

obs_properties_t* properties(void* data) {
  obs_properties_t* props = obs_properties_create();
  // The button's callback gets the stand-in, not the source.
  obs_properties_set_param(props, data, nullptr);
  obs_properties_add_bool(props, "is_local_file", "Local file");
  obs_properties_add_text(props, "local_file", "Local file", OBS_TEXT_DEFAULT);
  obs_properties_add_int(props, "width", "Width", 1, 8192, 1);
  obs_properties_add_int(props, "height", "Height", 1, 8192, 1);
  obs_properties_add_text(props, "css", "Custom CSS", OBS_TEXT_MULTILINE);
  obs_properties_add_button(props, "refreshnocache", "Refresh cache of current page", refresh_pressed);
  return props;
}

uint32_t width(void* data) { return static_cast<StandIn*>(data)->width; }
uint32_t height(void* data) { return static_cast<StandIn*>(data)->height; }

void render(void* data, gs_effect_t*) {
  auto* stand_in = static_cast<StandIn*>(data);
  gs_effect_t* solid = obs_get_base_effect(OBS_EFFECT_SOLID);
  struct vec4 colour;
  vec4_from_rgba(&colour, 0xc0ffffffu);
  gs_effect_set_vec4(gs_effect_get_param_by_name(solid, "color"), &colour);
  while (gs_effect_loop(solid, "Solid")) gs_draw_sprite(nullptr, 0, stand_in->width, stand_in->height);
}

const char* name(void*) { return "Browser (test stand-in)"; }

}  // namespace

bool obs_module_load() {
  obs_source_info info = {};
  info.id = "browser_source";
  info.type = OBS_SOURCE_TYPE_INPUT;
  // Custom drawing: the rectangle brings its own effect.
  info.output_flags = OBS_SOURCE_VIDEO | OBS_SOURCE_CUSTOM_DRAW;
  info.get_name = name;
  info.create = create;
  info.destroy = destroy;
  info.update = update;
  info.get_defaults = defaults;
  info.get_properties = properties;
  info.get_width = width;
  info.get_height = height;
  info.video_render = render;
  obs_register_source(&info);
  return true;
}
