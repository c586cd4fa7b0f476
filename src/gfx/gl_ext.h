// GL extension entry points, fetched at set-up through the platform layer,
// and the extension-string tests that decide whether they may be used.
// The pointers live in namespace ext because GL's own header already declares
// functions of the same names for the multitexture extension.
#pragma once
#include <GL/gl.h>
#include <GL/glext.h>

namespace ext {
// Multitexture (initMultitexture).
extern PFNGLMULTITEXCOORD1FARBPROC glMultiTexCoord1fARB;
extern PFNGLMULTITEXCOORD2FARBPROC glMultiTexCoord2fARB;
extern PFNGLMULTITEXCOORD3FARBPROC glMultiTexCoord3fARB;
extern PFNGLMULTITEXCOORD4FARBPROC glMultiTexCoord4fARB;
extern PFNGLACTIVETEXTUREARBPROC glActiveTextureARB;
extern PFNGLCLIENTACTIVETEXTUREARBPROC glClientActiveTextureARB;

// Shader objects (loadShaderEntryPoints).
extern PFNGLCREATEPROGRAMOBJECTARBPROC glCreateProgramObjectARB;
extern PFNGLCREATESHADEROBJECTARBPROC glCreateShaderObjectARB;
extern PFNGLCOMPILESHADERARBPROC glCompileShaderARB;
extern PFNGLLINKPROGRAMARBPROC glLinkProgramARB;
extern PFNGLGETINFOLOGARBPROC glGetInfoLogARB;
extern PFNGLDELETEOBJECTARBPROC glDeleteObjectARB;
extern PFNGLUSEPROGRAMOBJECTARBPROC glUseProgramObjectARB;
extern PFNGLSHADERSOURCEARBPROC glShaderSourceARB;
extern PFNGLATTACHOBJECTARBPROC glAttachObjectARB;
extern PFNGLGETOBJECTPARAMETERIVARBPROC glGetObjectParameterivARB;
extern PFNGLGETUNIFORMLOCATIONARBPROC glGetUniformLocationARB;
extern PFNGLUNIFORM4FARBPROC glUniform4fARB;
extern PFNGLUNIFORM3FARBPROC glUniform3fARB;
extern PFNGLUNIFORM2FARBPROC glUniform2fARB;
extern PFNGLUNIFORM1FARBPROC glUniform1fARB;
extern PFNGLUNIFORM1IARBPROC glUniform1iARB;
extern PFNGLUNIFORMMATRIX4FVARBPROC glUniformMatrix4fvARB;

// Buffer objects, frame-buffer objects and uniform read-back
// (loadShortcutEntryPoints), for the frame's shortcuts: static geometry kept
// by the driver, passes drawn off screen, lean builds of the Light program.
extern PFNGLGENBUFFERSARBPROC glGenBuffersARB;
extern PFNGLDELETEBUFFERSARBPROC glDeleteBuffersARB;
extern PFNGLBINDBUFFERARBPROC glBindBufferARB;
extern PFNGLBUFFERDATAARBPROC glBufferDataARB;
extern PFNGLGENFRAMEBUFFERSEXTPROC glGenFramebuffersEXT;
extern PFNGLBINDFRAMEBUFFEREXTPROC glBindFramebufferEXT;
extern PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC glFramebufferRenderbufferEXT;
extern PFNGLFRAMEBUFFERTEXTURE2DEXTPROC glFramebufferTexture2DEXT;
extern PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC glCheckFramebufferStatusEXT;
extern PFNGLGENRENDERBUFFERSEXTPROC glGenRenderbuffersEXT;
extern PFNGLBINDRENDERBUFFEREXTPROC glBindRenderbufferEXT;
extern PFNGLRENDERBUFFERSTORAGEEXTPROC glRenderbufferStorageEXT;
// Copies between frame buffers, scaled with the linear filter (GL_EXT_framebuffer_blit).
extern PFNGLBLITFRAMEBUFFEREXTPROC glBlitFramebufferEXT;
extern PFNGLGETUNIFORMFVARBPROC glGetUniformfvARB;
extern PFNGLGETUNIFORMIVARBPROC glGetUniformivARB;
// Blending with a second colour from the fragment program (GL_ARB_blend_func_extended).
extern PFNGLBINDFRAGDATALOCATIONINDEXEDPROC glBindFragDataLocationIndexed;
}  // namespace ext

// Whether some line of the newline-separated list holds every character of
// name in order (others may stand between them).
bool hasExtension(const char* list, const char* name);

// Tests GL_ARB_multitexture and GL_EXT_texture_env_combine and, only when both
// are there, fetches the six multitexture entry points. The platform hands out
// an address even for a name the driver lacks, so the string decides.
bool initMultitexture();

// Whether the extension string has both shader extensions (plain substring search).
bool hasShaderExtensions();
// Fetches the 17 shader-object entry points; false when any is missing.
// Call only after hasShaderExtensions.
bool loadShaderEntryPoints();

// Fetches the buffer-object entry points when the driver has
// GL_ARB_vertex_buffer_object, the frame-buffer-object ones when it has
// GL_EXT_framebuffer_object (and the scaling copy between them when it also has
// GL_EXT_framebuffer_blit), the uniform read-back of the shader objects, and
// the second blend colour's binding when it has GL_ARB_blend_func_extended;
// each set stays null when it is not all there. Also notes whether the shaders
// may declare flat varyings (GL_EXT_gpu_shader4). Call after loadShaderEntryPoints.
void loadShortcutEntryPoints();
bool hasBufferObjects();

// Selects the texture unit that texture calls go to; nothing without multitexture.
void activeTextureUnit(unsigned int unit);
bool hasFramebufferObjects();
// Whether frame buffers can be copied between, scaled (GL_EXT_framebuffer_blit).
bool hasFramebufferBlit();
bool hasUniformReadBack();
// Whether shaders may declare flat varyings, which the rasteriser takes from
// one vertex rather than interpolating at every pixel.
bool hasFlatVaryings();
