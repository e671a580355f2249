#include "extended.h"

#if !defined(SOFT_EXTENDED) && LDBL_MANT_DIG == 64

#include "soft_extended.h"

namespace x87
{

double sum_in_software(double a, double b)
{
    return soft_extended(a) + b;
}
double difference_in_software(double a, double b)
{
    return soft_extended(a) - b;
}
double product_in_software(double a, double b)
{
    return soft_extended(a) * b;
}
double quotient_in_software(double a, double b)
{
    return soft_extended(a) / b;
}

}  // namespace x87

#endif
