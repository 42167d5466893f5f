// The frozen look of a slowed enemy: the picture washed towards ice blue, with a pale highlight
// on its brighter parts. Colours are premultiplied, so alpha (and soft edges) are kept as they are.
precision mediump float;
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D u_texture;
void main() {
    vec4 c = texture2D(u_texture, v_texCoord) * v_color;
    float light = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    vec3 ice = vec3(0.36, 0.78, 0.94) * c.a;      // frost #5CC8F0
    vec3 shine = vec3(0.90, 0.98, 1.0) * c.a;     // frost highlight #E6FAFF
    vec3 tinted = mix(c.rgb, ice * (0.55 + light), 0.6);
    tinted = mix(tinted, shine, smoothstep(0.55, 0.95, light) * 0.5);
    gl_FragColor = vec4(min(tinted, vec3(c.a)), c.a);
}
