#version 110
// One screen quad; the bright pass is in the fragment shader.

void main() {
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = ftransform();
}
