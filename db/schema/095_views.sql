/* Views of the suite database read by the module. */

-- Liquidations of the commitments.
CREATE VIEW VIEWLIQ (PKEMP, NUMSUB, NUMLIQ, DATAE, VADEM, PRODU) AS
  SELECT L.PKEMP, L.NUMSUB, L.NUMLIQ, L.DATAE, L.VADEM, L.PRODU
  FROM DESSUB L;

-- Payments of the commitments (one row per payment share).
CREATE VIEW VIEWVAPAG (PKEMP, NEMPG, NUMSUB, ORDPGSEQ, DTPAG, VAPAG) AS
  SELECT P.PKEMP, P.NEMPG, P.NUMSUB, P.ORDPGSEQ, P.DTLAN, P.VALOR
  FROM RATEIO_PAGAMENTO P;
