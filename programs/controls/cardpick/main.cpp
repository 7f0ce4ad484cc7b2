/*
 * Hands cardpick's form to the shell's runner and returns its exit code.
 */
#include "Form1.h"

int main(int argc, char** argv)
{
    return shell::runForm<cardpick::Form1>("cardpick", argc, argv);
}
