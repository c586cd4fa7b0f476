/*
 * Fetches GL extension functions by name into the pointers of ext and answers which groups of them
 * may be used. initMultitexture and loadShortcutEntryPoints consult the extension string
 * themselves, while loadShaderEntryPoints leaves that to its caller. The string comes from
 * glGetString, so a GL context must be current by then. When a shortcut group is incomplete, its
 * lead pointer is put back to null; the queries for buffers, frame buffers, blits and read-back
 * test just that pointer, and so answer false until the loading has run.
 */
#include "gfx/gl_ext.h"

#include <cstring>
#include <string>

#include "platform/platform.h"

namespace ext {
// Null until initMultitexture has found both extensions; a call before that would go through a
// null pointer. activeTextureUnit makes this check for its callers.
PFNGLMULTITEXCOORD1FARBPROC glMultiTexCoord1fARB = nullptr;
PFNGLMULTITEXCOORD2FARBPROC glMultiTexCoord2fARB = nullptr;
PFNGLMULTITEXCOORD3FARBPROC glMultiTexCoord3fARB = nullptr;
PFNGLMULTITEXCOORD4FARBPROC glMultiTexCoord4fARB = nullptr;
PFNGLACTIVETEXTUREARBPROC glActiveTextureARB = nullptr;
PFNGLCLIENTACTIVETEXTUREARBPROC glClientActiveTextureARB = nullptr;

PFNGLCREATEPROGRAMOBJECTARBPROC glCreateProgramObjectARB = nullptr;
PFNGLCREATESHADEROBJECTARBPROC glCreateShaderObjectARB = nullptr;
PFNGLCOMPILESHADERARBPROC glCompileShaderARB = nullptr;
PFNGLLINKPROGRAMARBPROC glLinkProgramARB = nullptr;
PFNGLGETINFOLOGARBPROC glGetInfoLogARB = nullptr;
PFNGLDELETEOBJECTARBPROC glDeleteObjectARB = nullptr;
PFNGLUSEPROGRAMOBJECTARBPROC glUseProgramObjectARB = nullptr;
PFNGLSHADERSOURCEARBPROC glShaderSourceARB = nullptr;
PFNGLATTACHOBJECTARBPROC glAttachObjectARB = nullptr;
PFNGLGETOBJECTPARAMETERIVARBPROC glGetObjectParameterivARB = nullptr;
PFNGLGETUNIFORMLOCATIONARBPROC glGetUniformLocationARB = nullptr;
PFNGLUNIFORM4FARBPROC glUniform4fARB = nullptr;
PFNGLUNIFORM3FARBPROC glUniform3fARB = nullptr;
PFNGLUNIFORM2FARBPROC glUniform2fARB = nullptr;
PFNGLUNIFORM1FARBPROC glUniform1fARB = nullptr;
PFNGLUNIFORM1IARBPROC glUniform1iARB = nullptr;
PFNGLUNIFORMMATRIX4FVARBPROC glUniformMatrix4fvARB = nullptr;

// Some pointers of this block double as the flag for their group: glGenBuffersARB for buffer
// objects, glGenFramebuffersEXT for frame buffers and glGetUniformfvARB for the uniform read-back.
PFNGLGENBUFFERSARBPROC glGenBuffersARB = nullptr;
PFNGLDELETEBUFFERSARBPROC glDeleteBuffersARB = nullptr;
PFNGLBINDBUFFERARBPROC glBindBufferARB = nullptr;
PFNGLBUFFERDATAARBPROC glBufferDataARB = nullptr;
PFNGLGENFRAMEBUFFERSEXTPROC glGenFramebuffersEXT = nullptr;
PFNGLBINDFRAMEBUFFEREXTPROC glBindFramebufferEXT = nullptr;
PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC glFramebufferRenderbufferEXT = nullptr;
PFNGLFRAMEBUFFERTEXTURE2DEXTPROC glFramebufferTexture2DEXT = nullptr;
PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC glCheckFramebufferStatusEXT = nullptr;
PFNGLBLITFRAMEBUFFEREXTPROC glBlitFramebufferEXT = nullptr;
PFNGLGENRENDERBUFFERSEXTPROC glGenRenderbuffersEXT = nullptr;
PFNGLBINDRENDERBUFFEREXTPROC glBindRenderbufferEXT = nullptr;
PFNGLRENDERBUFFERSTORAGEEXTPROC glRenderbufferStorageEXT = nullptr;
PFNGLGETUNIFORMFVARBPROC glGetUniformfvARB = nullptr;
PFNGLGETUNIFORMIVARBPROC glGetUniformivARB = nullptr;
PFNGLBINDFRAGDATALOCATIONINDEXEDPROC glBindFragDataLocationIndexed = nullptr;
}  // namespace ext

namespace {

template <typename Pointer>
bool fetch(Pointer& pointer, const char* name) {
    // A failed lookup stores null, replacing whatever the pointer held.
    pointer = reinterpret_cast<Pointer>(platformGetProcAddress(name));
    return pointer != nullptr;
}

std::string extensionString() {
    const GLubyte* text = glGetString(GL_EXTENSIONS);
    // glGetString returns null on an error, and a std::string must not be built from a null
    // pointer.
    return text ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace

// Counts how many characters of name the current line has supplied so far. With name "ab", the
// line "axb" takes matched to 1, leaves it at x and reaches 2 at b, so it counts; "ba" ends at 1
// and does not. A newline starts the count again, so "a" and "b" on separate lines never add up.
bool hasExtension(const char* list, const char* name) {
    if (!list || !name) return false;
    size_t nameLength = std::strlen(name);
    size_t matched = 0;
    for (const char* p = list; *p != '\0'; ++p) {
        if (*p == '\n') {
            matched = 0;
            continue;
        }
        // matched stops at nameLength, which keeps name[matched] within the name and lets further
        // characters on the line pass.
        if (matched < nameLength && *p == name[matched]) ++matched;
        // Looks one character ahead, so the verdict falls on a line's last character, before the
        // newline resets the count.
        bool lastOfLine = p[1] == '\n' || p[1] == '\0';
        if (lastOfLine && matched == nameLength) return true;
    }
    return false;
}

bool initMultitexture() {
    std::string lines = extensionString();
    // The driver separates names with spaces, but hasExtension works by line; without this swap,
    // characters from different names could together make a match.
    for (char& c : lines)
        if (c == ' ') c = '\n';
    if (!hasExtension(lines.c_str(), "GL_ARB_multitexture") ||
        !hasExtension(lines.c_str(), "GL_EXT_texture_env_combine"))
        return false;
    fetch(ext::glMultiTexCoord1fARB, "glMultiTexCoord1fARB");
    fetch(ext::glMultiTexCoord2fARB, "glMultiTexCoord2fARB");
    fetch(ext::glMultiTexCoord3fARB, "glMultiTexCoord3fARB");
    fetch(ext::glMultiTexCoord4fARB, "glMultiTexCoord4fARB");
    fetch(ext::glActiveTextureARB, "glActiveTextureARB");
    fetch(ext::glClientActiveTextureARB, "glClientActiveTextureARB");
    return true;
}

bool hasShaderExtensions() {
    std::string text = extensionString();
    return text.find("GL_ARB_shading_language_100") != std::string::npos &&
           text.find("GL_ARB_shader_objects") != std::string::npos;
}

bool loadShaderEntryPoints() {
    bool ok = true;
    // fetch stands before && ok so that it runs even after an earlier failure: every pointer is
    // looked up, and one miss still makes the result false.
    ok = fetch(ext::glCreateProgramObjectARB, "glCreateProgramObjectARB") && ok;
    ok = fetch(ext::glCreateShaderObjectARB, "glCreateShaderObjectARB") && ok;
    ok = fetch(ext::glCompileShaderARB, "glCompileShaderARB") && ok;
    ok = fetch(ext::glLinkProgramARB, "glLinkProgramARB") && ok;
    ok = fetch(ext::glGetInfoLogARB, "glGetInfoLogARB") && ok;
    ok = fetch(ext::glDeleteObjectARB, "glDeleteObjectARB") && ok;
    ok = fetch(ext::glUseProgramObjectARB, "glUseProgramObjectARB") && ok;
    ok = fetch(ext::glShaderSourceARB, "glShaderSourceARB") && ok;
    ok = fetch(ext::glAttachObjectARB, "glAttachObjectARB") && ok;
    ok = fetch(ext::glGetObjectParameterivARB, "glGetObjectParameterivARB") && ok;
    ok = fetch(ext::glGetUniformLocationARB, "glGetUniformLocationARB") && ok;
    ok = fetch(ext::glUniform4fARB, "glUniform4fARB") && ok;
    ok = fetch(ext::glUniform3fARB, "glUniform3fARB") && ok;
    ok = fetch(ext::glUniform2fARB, "glUniform2fARB") && ok;
    ok = fetch(ext::glUniform1fARB, "glUniform1fARB") && ok;
    ok = fetch(ext::glUniform1iARB, "glUniform1iARB") && ok;
    ok = fetch(ext::glUniformMatrix4fvARB, "glUniformMatrix4fvARB") && ok;
    return ok;
}

namespace {

bool flatVaryings = false;

bool listsExtension(const std::string& extensions, const char* name) {
    // The added spaces let the first and last names match too, and only whole names count:
    // GL_EXT_framebuffer_blit_layers does not pass for GL_EXT_framebuffer_blit.
    const std::string padded = " " + extensions + " ";
    return padded.find(std::string(" ") + name + " ") != std::string::npos;
}

}  // namespace

void loadShortcutEntryPoints() {
    const std::string text = extensionString();
    bool ok = listsExtension(text, "GL_ARB_vertex_buffer_object");
    // Here ok comes first, so nothing is fetched without the extension and the first miss ends the
    // group.
    ok = ok && fetch(ext::glGenBuffersARB, "glGenBuffersARB");
    ok = ok && fetch(ext::glDeleteBuffersARB, "glDeleteBuffersARB");
    ok = ok && fetch(ext::glBindBufferARB, "glBindBufferARB");
    ok = ok && fetch(ext::glBufferDataARB, "glBufferDataARB");
    // Only the lead pointer is cleared; the others may still hold addresses from a partial fetch,
    // so hasBufferObjects() has to be asked before any of them is used.
    if (!ok) ext::glGenBuffersARB = nullptr;

    ok = listsExtension(text, "GL_EXT_framebuffer_object");
    ok = ok && fetch(ext::glGenFramebuffersEXT, "glGenFramebuffersEXT");
    ok = ok && fetch(ext::glBindFramebufferEXT, "glBindFramebufferEXT");
    ok = ok && fetch(ext::glFramebufferRenderbufferEXT, "glFramebufferRenderbufferEXT");
    ok = ok && fetch(ext::glFramebufferTexture2DEXT, "glFramebufferTexture2DEXT");
    ok = ok && fetch(ext::glCheckFramebufferStatusEXT, "glCheckFramebufferStatusEXT");
    ok = ok && fetch(ext::glGenRenderbuffersEXT, "glGenRenderbuffersEXT");
    ok = ok && fetch(ext::glBindRenderbufferEXT, "glBindRenderbufferEXT");
    ok = ok && fetch(ext::glRenderbufferStorageEXT, "glRenderbufferStorageEXT");
    if (!ok) ext::glGenFramebuffersEXT = nullptr;

    // Must follow the frame-buffer group, whose lead pointer is settled by now: copying between
    // frame buffers is no use without them.
    ok = ext::glGenFramebuffersEXT && listsExtension(text, "GL_EXT_framebuffer_blit");
    ok = ok && fetch(ext::glBlitFramebufferEXT, "glBlitFramebufferEXT");
    if (!ok) ext::glBlitFramebufferEXT = nullptr;

    ok = hasShaderExtensions();
    ok = ok && fetch(ext::glGetUniformfvARB, "glGetUniformfvARB");
    ok = ok && fetch(ext::glGetUniformivARB, "glGetUniformivARB");
    // Stands for both read-back functions, so a missing glGetUniformivARB withdraws the float one
    // as well.
    if (!ok) ext::glGetUniformfvARB = nullptr;

    // Flat varyings are a matter of shader language with no function to fetch, so a flag records
    // them instead of a pointer.
    flatVaryings = hasShaderExtensions() && listsExtension(text, "GL_EXT_gpu_shader4");

    ok = hasShaderExtensions() && listsExtension(text, "GL_ARB_blend_func_extended");
    ok = ok && fetch(ext::glBindFragDataLocationIndexed, "glBindFragDataLocationIndexed");
    if (!ok) ext::glBindFragDataLocationIndexed = nullptr;
}

bool hasBufferObjects() { return ext::glGenBuffersARB != nullptr; }

bool hasFramebufferObjects() { return ext::glGenFramebuffersEXT != nullptr; }

bool hasFramebufferBlit() { return ext::glBlitFramebufferEXT != nullptr; }

bool hasUniformReadBack() { return ext::glGetUniformfvARB != nullptr; }

bool hasFlatVaryings() { return flatVaryings; }

void activeTextureUnit(unsigned int unit) {
    // The unit goes to GL unchanged, so it is the enumerant GL_TEXTURE0_ARB + n and not the bare
    // index n.
    if (ext::glActiveTextureARB) ext::glActiveTextureARB(unit);
}
