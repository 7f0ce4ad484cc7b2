/*
 * Runs the calculator form under the name that its error box also carries as title.
 */
#include "Form1.h"

int main(int argc, char** argv)
{
    return shell::runForm<sumproduct::Form1>("sumproduct", argc, argv);
}
