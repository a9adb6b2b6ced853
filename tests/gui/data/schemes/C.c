/* guestbook.c: a small CGI program that echoes a visitor's name as HTML. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define MAX_NAME 64
#define CONTENT_TYPE "Content-Type: text/html; charset=utf-8\r\n\r\n"

/** Writes text with the characters HTML gives meaning escaped. */
static void put_escaped(FILE *out, const char *text)
{
    for (; *text != '\0'; ++text) {
        switch (*text) {
        case '<': fputs("&lt;", out); break;
        case '&': fputs("&amp;", out); break;
        case '"': fputs("&quot;", out); break;
        default: fputc(*text, out);
        }
    }
}

int main(void)
{
    const char *query = getenv("QUERY_STRING"); // e.g. name=Ada
    char name[MAX_NAME] = {0};
    size_t visits = 0x10u;
    double ratio = 1.5e-3;

    if (query == NULL || strncmp(query, "name=", 5) != 0)
        strcpy(name, "stranger");
    else
        strncpy(name, query + 5, sizeof name - 1);
#if defined(DEBUG)
    fprintf(stderr, "query: %s\n", query ? query : "(none)");
#endif
    fputs(CONTENT_TYPE, stdout);
    printf("<p>Hello, ");
    put_escaped(stdout, name);
    printf("! Visit %zu, ratio %.4f</p>\n", visits, ratio);
    return EXIT_SUCCESS;
}
