/*
 * Runs the ring animation; the runner's result becomes the exit status.
 */
#include "Form1.h"

int main(int argc, char** argv)
{
    return shell::runForm<ringsaver::Form1>("ringsaver", argc, argv);
}
