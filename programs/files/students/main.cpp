/*
 * Runs Form1 as the program's window and returns runForm's result as exit code.
 */
#include "Form1.h"

int main(int argc, char** argv)
{
    return shell::runForm<students::Form1>("students", argc, argv);
}
