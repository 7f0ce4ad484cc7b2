#include "Form1.h"

int main(int argc, char** argv)
{
    return shell::runForm<checkstyles::Form1>("checkstyles", argc, argv);
}
