/*
 * Runs the looping dance's form; the exit code is runForm's result.
 */
#include "Form1.h"

int main(int argc, char** argv)
{
    return shell::runForm<dancerloop::Form1>("dancerloop", argc, argv);
}
