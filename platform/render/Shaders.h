/*
 * Holds the GLSL for three passes: lit surfaces, silhouettes and the shadow map. The vertex stages
 * read a_ inputs they do not declare, so INSTANCE_INPUTS must be put ahead of each. The lit stage
 * looks up the depths that the shadow stage draws, so both need the same u_lightViewProjection.
 */
#pragma once

// GLSL sources of the renderer's programs. Colours arrive in sRGB; lighting is done in linear light
// and written back as sRGB.

namespace platform::render::shaders
{

// Put before every stage's source by ShaderProgram: the one language both targets take, GLSL 3.30
// on the desktop and GLSL ES 3.00 (WebGL 2) in the browser, which also needs its precisions named.
#ifdef __EMSCRIPTEN__
inline constexpr const char* VERSION_HEADER = R"(#version 300 es
precision highp float;
precision highp int;
precision highp sampler2D;
precision highp sampler2DShadow;
)";
#else
inline constexpr const char* VERSION_HEADER = "#version 330 core\n";
#endif

// A matrix takes one location per column: a_model fills 2 to 5 and a_normalMatrix 6 to 8, which
// puts a_colour at 9. The vertex array set-up has to use the same numbers.
inline constexpr const char* INSTANCE_INPUTS = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in mat4 a_model;
layout(location = 6) in mat3 a_normalMatrix;
layout(location = 9) in vec4 a_colour;
)";

// v_light is the position in the shadow map, moved from -1..1 to 0..1, so the centre of the
// light's view lands on 0.5. Dividing by w per vertex and interpolating the result is exact only
// while w is constant over the triangle, as with an orthographic light. u_normalOffset is in world
// units, because v_normal has unit length. Alpha is not a colour and stays as it came.
inline constexpr const char* LIT_VERTEX = R"(
uniform mat4 u_viewProjection;
uniform mat4 u_lightViewProjection;
uniform float u_normalOffset;
out vec3 v_world;
out vec3 v_normal;
out vec4 v_albedo;
out vec3 v_light;
void main()
{
    vec4 world = a_model * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_normal = normalize(a_normalMatrix * a_normal);
    // The colour is the instance's, the same at every vertex: made linear here, not per pixel.
    v_albedo = vec4(pow(a_colour.rgb, vec3(2.2)), a_colour.a);
    // Pushed along the normal so that lit faces do not shadow themselves.
    vec4 light = u_lightViewProjection * vec4(world.xyz + v_normal * u_normalOffset, 1.0);
    v_light = light.xyz / light.w * 0.5 + 0.5;
    gl_Position = u_viewProjection * world;
}
)";

// Lit returns 1 for full light and 0 for full shadow; outside u_shadowArea it returns 1 without
// reading the map. Its four lookups need linear filtering. With f = 0.25, near sits 0.571 past the
// first texel, so filtering weighs the pair 0.429 and 0.571; times 1.75 that is 0.75 and 1. Each
// axis sums to 3, hence the division by 9. The fade is complete a twelfth of the map from its
// edge. Shadow dims diffuse and specular but not ambient or rim: strength 0.6 and Lit 0.5 give
// 0.7. u_lightDirection must have unit length.
inline constexpr const char* LIT_FRAGMENT = R"(
uniform vec3 u_lightDirection;
uniform vec3 u_lightColour;
uniform vec3 u_skyColour;
uniform vec3 u_groundColour;
uniform vec3 u_cameraPosition;
uniform int u_shadows;
uniform float u_shadowStrength;
uniform vec2 u_shadowTexel;
uniform vec4 u_shadowArea; // the part of the map drawn for this view: low and high corners
uniform sampler2DShadow u_shadowMap;
in vec3 v_world;
in vec3 v_normal;
in vec4 v_albedo;
in vec3 v_light;
out vec4 o_colour;

// The mean of nine filtered lookups a texel apart around the point: each lookup compares the four
// texels around it and blends them, so together they weigh the four columns (and rows) around the
// point 1 - f, 1, 1, f. Two filtered lookups per axis give the same weights: four lookups instead of
// nine, the same shade.
float Lit()
{
    if (u_shadows == 0 || any(lessThan(v_light, vec3(u_shadowArea.xy, 0.0))) ||
        any(greaterThan(v_light, vec3(u_shadowArea.zw, 1.0))))
        return 1.0;
    vec2 texel = v_light.xy / u_shadowTexel - 0.5;
    vec2 f = fract(texel);
    vec2 first = floor(texel) - 1.0;                      // the leftmost and lowest of the four
    vec2 near = first + 1.0 / (2.0 - f);                  // between the first two, weighing 1 - f and 1
    vec2 far = first + 2.0 + f / (1.0 + f);               // between the last two, weighing 1 and f
    vec2 nearWeight = 2.0 - f, farWeight = 1.0 + f;
    float depth = v_light.z - 0.0008;
    float sum = nearWeight.x * nearWeight.y * texture(u_shadowMap, vec3((vec2(near.x, near.y) + 0.5) * u_shadowTexel, depth)) +
                farWeight.x * nearWeight.y * texture(u_shadowMap, vec3((vec2(far.x, near.y) + 0.5) * u_shadowTexel, depth)) +
                nearWeight.x * farWeight.y * texture(u_shadowMap, vec3((vec2(near.x, far.y) + 0.5) * u_shadowTexel, depth)) +
                farWeight.x * farWeight.y * texture(u_shadowMap, vec3((vec2(far.x, far.y) + 0.5) * u_shadowTexel, depth));
    // Fade out towards the edge of the shadowed area instead of cutting off.
    vec2 edge = min(v_light.xy, 1.0 - v_light.xy);
    float fade = clamp(min(edge.x, edge.y) * 12.0, 0.0, 1.0);
    return mix(1.0, sum / 9.0, fade);
}

void main()
{
    vec3 n = normalize(gl_FrontFacing ? v_normal : -v_normal);
    vec3 toLight = -u_lightDirection;
    vec3 toEye = normalize(u_cameraPosition - v_world);
    // Wrapped diffuse keeps the side away from the sun soft instead of black.
    float diffuse = clamp((dot(n, toLight) + 0.3) / 1.3, 0.0, 1.0);
    float lit = 1.0 - u_shadowStrength * (1.0 - Lit());
    vec3 ambient = mix(u_groundColour, u_skyColour, n.y * 0.5 + 0.5);
    // Powers 32 and 3 by multiplying.
    float highlight = max(dot(n, normalize(toLight + toEye)), 0.0);
    highlight *= highlight;
    highlight *= highlight;
    highlight *= highlight;
    highlight *= highlight;
    highlight *= highlight;
    float specular = highlight * 0.12 * lit;
    float edgeOn = 1.0 - max(dot(n, toEye), 0.0);
    float rim = edgeOn * edgeOn * edgeOn * 0.12;
    vec3 colour = v_albedo.rgb * (ambient + u_lightColour * diffuse * lit) + (specular + rim * 0.5) * u_lightColour;
    o_colour = vec4(pow(clamp(colour, 0.0, 1.0), vec3(1.0 / 2.2)), v_albedo.a);
}
)";

// What scenery hides of a renderer that shows when hidden, drawn with the depth test reversed: its
// colour unlit and a little lighter, so it reads as seen through rather than as paint, and darker
// towards the outline, so arms and legs stay apart from the body. Shaded per vertex: it is cheap,
// and a flat tint shows no difference.
inline constexpr const char* SILHOUETTE_VERTEX = R"(
uniform mat4 u_viewProjection;
uniform vec3 u_cameraPosition;
uniform float u_margin;
uniform float u_lift;
uniform float u_rim;
out vec3 v_colour;
void main()
{
    vec4 world = a_model * vec4(a_position, 1.0);
    vec3 toEye = u_cameraPosition - world.xyz;
    float distance = max(length(toEye), 1e-4);
    float facing = abs(dot(normalize(a_normalMatrix * a_normal), toEye / distance));
    v_colour = mix(a_colour.rgb, vec3(1.0), u_lift) * mix(1.0 - u_rim, 1.0, facing);
    // Pulled towards the eye along its ray: the same place on screen, but what lies only just behind
    // a surface (a hand in the box it carries) is not taken as hidden.
    world.xyz += toEye * (min(u_margin, distance * 0.5) / distance);
    gl_Position = u_viewProjection * world;
}
)";

// The opacity is the same for the whole pass: the instance's own alpha is not passed on.
inline constexpr const char* SILHOUETTE_FRAGMENT = R"(
uniform float u_alpha;
in vec3 v_colour;
out vec4 o_colour;
void main()
{
    o_colour = vec4(v_colour, u_alpha);
}
)";

// Draws casters where they stand, without the normal offset; only the lookup in LIT_VERTEX is
// shifted.
inline constexpr const char* SHADOW_VERTEX = R"(
uniform mat4 u_lightViewProjection;
void main()
{
    gl_Position = u_lightViewProjection * (a_model * vec4(a_position, 1.0));
}
)";

// Empty because only depth is wanted, and that is written without any output from this stage.
inline constexpr const char* SHADOW_FRAGMENT = R"(
void main() {}
)";

} // namespace platform::render::shaders
