// consumer_c.c -- prints, for each file named, the line the library's C
// interface gives for its bytes.

#include <evaluate_c.h>
#include <stdio.h>

int main(int argc, char** argv)
{
    static char bytes[1 << 20];  // more than the largest input the checks give
    for (int i = 1; i < argc; ++i) {
        FILE* file = fopen(argv[i], "rb");
        if (file == NULL)
            return 1;
        const size_t size = fread(bytes, 1, sizeof bytes, file);
        fclose(file);
        char line[EVALUATE_LINE_SIZE];
        evaluate_line(bytes, size, line, sizeof line);
        puts(line);
    }
    return 0;
}
