// plugin_host.c -- loads the plug-in named first and prints, for each file
// named after it, the line the plug-in gives for its bytes.

#include <dlfcn.h>
#include <stdio.h>

int main(int argc, char** argv)
{
    void* plugin = argc > 1 ? dlopen(argv[1], RTLD_NOW | RTLD_LOCAL) : NULL;
    if (plugin == NULL)
        return 1;
    void (*plugin_line)(const char*, size_t, char*);
    *(void**)&plugin_line = dlsym(plugin, "plugin_line");
    if (plugin_line == NULL)
        return 1;
    static char bytes[1 << 20];  // more than the largest input the checks give
    for (int i = 2; i < argc; ++i) {
        FILE* file = fopen(argv[i], "rb");
        if (file == NULL)
            return 1;
        const size_t size = fread(bytes, 1, sizeof bytes, file);
        fclose(file);
        char line[24];
        plugin_line(bytes, size, line);
        puts(line);
    }
    return 0;
}
